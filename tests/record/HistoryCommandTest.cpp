// norvane-flash history run as a program over a real record file: which rows each filter
// lists, the forms of its output, the page, and what it refuses.
#include "RecordStore.h"
#include "SampleRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class HistoryCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Newest first: one hour ago, one day ago, one week ago.
        Add(now.addSecs(-3600), QStringLiteral("COM1"), QStringLiteral("downloaded"),
            QStringLiteral("5A3C"), QStringLiteral("verified, CRC 5A3Ch"));
        Add(now.addDays(-1), QStringLiteral("COM2"), QStringLiteral("failed"),
            QStringLiteral("5A3C"), QStringLiteral("said \"no\", then <script>alert(1)</script>"));
        Add(now.addDays(-7), QStringLiteral("COM1"), QStringLiteral("failed"),
            QStringLiteral("00FF"), QStringLiteral("line lost"));
    }

    void Add(const QDateTime& started, const QString& port, const QString& outcome,
             const QString& crc, const QString& detail, int64_t durationMs = 0)
    {
        DownloadRecord row = SampleRecord(line);
        row.started = started;
        row.port = port;
        row.outcome = outcome;
        row.firmwareCrc = crc;
        row.detail = detail;
        row.durationMs =
            durationMs > 0 ? durationMs : 1000 * (static_cast<int64_t>(ids.size()) + 1);
        ASSERT_EQ(RecordStore(*ParseRecordTarget(File(), error)).Append(row).status,
                  StoreStatus::Stored);
        ids.append(row.id);
    }

    QString File() const { return dir.filePath(QStringLiteral("history.sqlite")); }

    ProgramRun History(QStringList args) const
    {
        QProcess process;
        process.start(QStringLiteral(NORVANE_FLASH), QStringList{QStringLiteral("history")} + args);
        process.waitForFinished(30000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The page that history --html writes of the record.
    QString Page() const
    {
        const QString page = dir.filePath(QStringLiteral("history.html"));
        EXPECT_EQ(
            History({QStringLiteral("--record"), File(), QStringLiteral("--html"), page}).exitCode,
            0);
        QFile file(page);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The ids the CSV listing shows, in its order.
    QString ListedIds(const QStringList& filter) const
    {
        const ProgramRun run = History(
            QStringList{QStringLiteral("--record"), File(), QStringLiteral("--csv")} + filter);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        QStringList listed;
        for (const QString& csvLine : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
            listed.append(csvLine.section(QLatin1Char(','), 0, 0));
        return listed.join(QLatin1Char(' '));
    }

    QTemporaryDir dir;
    QString error;
    QStringList ids;
    SampleLine line{QStringLiteral("bench-1"), QDateTime::currentDateTimeUtc(), 0, {}};
};

TEST_F(HistoryCommandTest, FiltersListTheRightRowsNewestFirst)
{
    const struct
    {
        QStringList args;
        QList<int> rows;
    } cases[] = {
        {{}, {0, 1, 2}},
        {{QStringLiteral("--since"), QStringLiteral("2h")}, {0}},
        {{QStringLiteral("--since=2d"), QStringLiteral("--until=2h")}, {1}},
        {{QStringLiteral("--port"), QStringLiteral("COM1")}, {0, 2}},
        {{QStringLiteral("--outcome"), QStringLiteral("failed")}, {1, 2}},
        {{QStringLiteral("--crc"), QStringLiteral("0x00ff")}, {2}},
        {{QStringLiteral("--crc"), QStringLiteral("5a3ch"), QStringLiteral("--port"),
          QStringLiteral("COM2")},
         {1}},
        {{QStringLiteral("--since"),
          QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
         {}},
        {{QStringLiteral("--until"),
          QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate)},
         {2}},
        {{QStringLiteral("--until"), QDate::currentDate().addDays(-2).toString(Qt::ISODate)}, {2}},
    };
    for (const auto& test : cases) {
        QStringList expected;
        for (int row : test.rows)
            expected.append(ids[row]);
        EXPECT_EQ(ListedIds(test.args).toStdString(), expected.join(QLatin1Char(' ')).toStdString())
            << qPrintable(test.args.join(QLatin1Char(' ')));
    }
}

TEST_F(HistoryCommandTest, OutputFormsKeepEveryCharacterAndCount)
{
    // CSV quotes a field with quotes or commas.
    const ProgramRun csv = History({QStringLiteral("--record"), File(), QStringLiteral("--csv")});
    EXPECT_TRUE(csv.out.contains(QStringLiteral(",\"said \"\"no\"\", then <script>")))
        << qPrintable(csv.out);

    const ProgramRun json = History({QStringLiteral("--record"), File(), QStringLiteral("--json"),
                                     QStringLiteral("--port"), QStringLiteral("COM2")});
    const QJsonObject row = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(row.value(QStringLiteral("detail")).toString(),
              QStringLiteral("said \"no\", then <script>alert(1)</script>"));
    EXPECT_EQ(row.value(QStringLiteral("header_due")), QJsonValue(true));

    const ProgramRun summary = History({QStringLiteral("--record"), File(),
                                        QStringLiteral("--summary"), QStringLiteral("--json")});
    const QJsonObject counts = QJsonDocument::fromJson(summary.out.toUtf8()).object();
    EXPECT_EQ(counts.value(QStringLiteral("rows")).toInt(), 3);
    EXPECT_EQ(
        counts.value(QStringLiteral("outcomes")).toObject().value(QStringLiteral("failed")).toInt(),
        2);
    EXPECT_EQ(counts.value(QStringLiteral("crcs")).toObject().value(QStringLiteral("5A3C")).toInt(),
              2);
    EXPECT_EQ(counts.value(QStringLiteral("mean_duration_ms")).toInt(), 2000);
    EXPECT_EQ(counts.value(QStringLiteral("mean_downloaded_duration_ms")).toInt(), 1000);
}

TEST_F(HistoryCommandTest, EveryFormShowsTheControlCharactersOfASharedRecord)
{
    // What any account of a shared record can write: a port that clears the screen and breaks
    // the line, an outcome that retitles the terminal, a CRC turned around, a formula.
    const QString detail = QStringLiteral("=HYPERLINK(\"x\")\u009b[2J");
    Add(QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("COM\x1b[2J\n9"),
        QStringLiteral("\x1b]0;owned\x07"), QStringLiteral("\u202e41"), detail);
    const struct
    {
        QStringList args;
        const char* shown;
    } forms[] = {
        {{}, "COM\\x1b[2J\\n9"},
        {{QStringLiteral("--summary")}, "\\x1b]0;owned\\x07"},
        {{QStringLiteral("--summary")}, "\\u202e41"},
        {{QStringLiteral("--summary"), QStringLiteral("--json")}, "\\u202e41"},
        {{QStringLiteral("--json")}, "\\u009b[2J"},
        {{QStringLiteral("--csv")}, "'=HYPERLINK"},
    };
    for (const auto& form : forms) {
        const ProgramRun run = History(QStringList{QStringLiteral("--record"), File()} + form.args);
        const std::string name = form.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, 0) << name << qPrintable(run.err);
        EXPECT_TRUE(run.out.contains(QLatin1String(form.shown))) << name << qPrintable(run.out);
        for (const QChar raw : {u'\x1b', u'\x07', u'\u009b', u'\u202e'})
            EXPECT_FALSE(run.out.contains(raw)) << name;
    }

    const ProgramRun table = History({QStringLiteral("--record"), File()});
    EXPECT_EQ(table.out.count(QLatin1Char('\n')), 5) << qPrintable(table.out);
    const ProgramRun json = History({QStringLiteral("--record"), File(), QStringLiteral("--json")});
    const QJsonObject newest =
        QJsonDocument::fromJson(json.out.section(u'\n', 0, 0).toUtf8()).object();
    EXPECT_EQ(newest.value(QStringLiteral("detail")).toString(), detail);

    const QString html = Page();
    EXPECT_TRUE(html.contains(QLatin1String("&lt;U+202E&gt;41"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QLatin1String("COM&lt;U+001B&gt;[2J&lt;U+000A&gt;9")));
    EXPECT_FALSE(html.contains(u'\u202e'));
}

TEST_F(HistoryCommandTest, PageStandsAloneAndShowsTextsAsText)
{
    const QString html = Page();
    EXPECT_FALSE(html.contains(QLatin1String("<script")));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
    for (const char* external : {"http:", "https:", "src=", "href=", "@import", "url("})
        EXPECT_FALSE(html.contains(QLatin1String(external))) << external;
    for (const char* heading :
         {"Downloads per day", "Outcomes", "Download times", "Failures by reason",
          "Failures by port", "Failures by adapter", "Newest downloads"})
        EXPECT_TRUE(html.contains(QLatin1String(heading))) << heading;
}

TEST_F(HistoryCommandTest, SummaryAndPageLabelTheirColumnsAndBarsPlainly)
{
    const QDateTime minuteAgo = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const int64_t ms : {250, 300, 350})
        Add(minuteAgo, QStringLiteral("COM1"), QStringLiteral("downloaded"), QStringLiteral("5A3C"),
            QString(), ms);
    Add(minuteAgo, QStringLiteral("/dev/null"), QStringLiteral("failed"), QStringLiteral("5A3C"),
        QString());

    const QStringList summary =
        History({QStringLiteral("--record"), File(), QStringLiteral("--summary")}).out.split(u'\n');
    const qsizetype heading =
        summary.indexOf(QRegularExpression(QStringLiteral("per firmware CRC:.*")));
    ASSERT_GE(heading, 0);
    const QString header = summary[heading];
    const QString firstRow = summary[heading + 1];
    EXPECT_EQ(header.size(), firstRow.size()) << qPrintable(header + u'\n' + firstRow);
    EXPECT_TRUE(firstRow.at(header.indexOf(QLatin1String("rows")) + 3).isDigit());

    const QString html = Page();
    const QString times = html.section(QLatin1String("aria-label='Download times'"), 1)
                              .section(QLatin1String("</svg>"), 0, 0);
    QStringList labels;
    for (const QRegularExpressionMatch& label :
         QRegularExpression(QStringLiteral("text-anchor='middle'>([^<]*)<")).globalMatch(times))
        labels.append(label.captured(1));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.front(), QStringLiteral("0.2 s"));
    EXPECT_EQ(labels.size(), QSet<QString>(labels.begin(), labels.end()).size())
        << qPrintable(labels.join(u','));
    EXPECT_TRUE(html.contains(QLatin1String(">bench-1:/dev/null<"))) << qPrintable(html);
    // The sample rows carry reply figures: both show them per adapter.
    EXPECT_TRUE(summary.contains(QStringLiteral("per adapter:          "
                                                "       rows  program ms     max")));
    EXPECT_TRUE(html.contains(QLatin1String("aria-label='Reply times per adapter'")));
}

TEST_F(HistoryCommandTest, PageToAFifoIsWrittenIntoItNotOverIt)
{
    const QString fifo = dir.filePath(QStringLiteral("page.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened without waiting for a writer; the page fits in the pipe's buffer.
    const int readEnd = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    QProcess history;
    history.start(QStringLiteral(NORVANE_FLASH),
                  {QStringLiteral("history"), QStringLiteral("--record"), File(),
                   QStringLiteral("--html"), fifo});
    ASSERT_TRUE(history.waitForFinished(30000));
    QFile reader;
    ASSERT_TRUE(reader.open(readEnd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QByteArray page = reader.readAll();
    EXPECT_EQ(history.exitCode(), 0);
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_FALSE(QFileInfo(fifo).isFile()); // still the FIFO
}

TEST_F(HistoryCommandTest, RefusesWhatItCannotDo)
{
    const QString notARecord = QStringLiteral(NORVANE_SOURCE_DIR "/README.md");
    const QString fifo = dir.filePath(QStringLiteral("record.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--json"), QStringLiteral("--csv")}, 64},
        {{QStringLiteral("--since"), QStringLiteral("yesterday")}, 64},
        {{QStringLiteral("--since")}, 64},
        {{QStringLiteral("--crc"), QStringLiteral("12345")}, 64},
        {{QStringLiteral("--crc"), QStringLiteral("0x5A3")}, 64},
        {{QStringLiteral("--outcome"), QStringLiteral("fialed")}, 64},
        {{QStringLiteral("--record"), dir.filePath(QStringLiteral("histroy.sqlite"))}, 1},
        {{QStringLiteral("--record"), QStringLiteral("postgresql://host/db")}, 64},
        {{QStringLiteral("--colour")}, 64},
        {{QStringLiteral("--record"), notARecord}, 1},
        {{QStringLiteral("--record"), File(), QStringLiteral("--html"),
          dir.filePath(QStringLiteral("missing/folder/page.html"))},
         1},
        {{QStringLiteral("--record"), fifo}, 64},
        {{QStringLiteral("--record"), QStringLiteral("postgressql://line:s3cret@host/db")}, 64},
        {{QStringLiteral("--record"), QStringLiteral("postgresql://line:s3cret@host/db?x")}, 64},
        {{QStringLiteral("--record"), File(), QStringLiteral("--html"), File()}, 64},
    };
    for (const auto& test : cases) {
        const ProgramRun run = History(test.args);
        EXPECT_EQ(run.exitCode, test.exitCode) << qPrintable(test.args.join(QLatin1Char(' ')));
        EXPECT_FALSE(run.err.isEmpty()) << qPrintable(test.args.join(QLatin1Char(' ')));
        EXPECT_FALSE(run.err.contains(QLatin1String("s3cret"))) << qPrintable(run.err);
    }
    EXPECT_EQ(ListedIds({}), ids.join(QLatin1Char(' ')));
}

TEST_F(HistoryCommandTest, ReadsARecordItMayNotWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every folder";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString listed = ListedIds({});
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(listed, ids.join(QLatin1Char(' ')));
}

} // namespace
