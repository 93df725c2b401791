#pragma once

#include <QString>

#include <optional>

// Where the record goes: a SQLite file, or a PostgreSQL server shared by the stations of a
// line (with a local SQLite file that keeps every row until the server has it).
struct RecordTarget
{
    QString file; // the SQLite file; for a server, the local file of rows waiting for it

    // Set for a server only. The password is empty unless the address holds one: the server's
    // client library then finds it itself (PGPASSWORD, ~/.pgpass, PGSERVICE).
    QString serverUser;
    QString serverPassword;
    QString serverHost;
    int serverPort = 5432;
    QString serverDatabase;

    bool IsServer() const { return !serverHost.isEmpty(); }
    // The server as "postgresql://USER@HOST:PORT/DB" (no password): the mark of rows that
    // wait for it in the local file.
    QString ServerName() const;
};

// $XDG_DATA_HOME/NorvaneProg/history.sqlite (~/.local/share/... when unset).
QString DefaultRecordFile();

// What --record names: empty for the default file, a file path, or
// postgresql://USER[:PASSWORD]@HOST[:PORT]/DB (the scheme in any case). Any other "scheme:"
// is a mistyped address, never a file path, except a drive letter ("C:\", "C:/"). Rows for a
// server wait in localFile. Returns nothing and says why in error when the text names no
// usable target.
std::optional<RecordTarget> ParseRecordTarget(const QString& spec, QString& error,
                                              const QString& localFile = DefaultRecordFile());

// spec as it may be shown: a password written in an address replaced by "***".
QString AddressWithoutPassword(const QString& spec);
