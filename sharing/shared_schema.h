#pragma once

#include <QString>
#include <QStringList>

// The version of the server's schema this program knows (zelvora.schema_version).
constexpr int SharedSchemaVersion = 2;

// The SQL that makes or upgrades the schema: shared-tally.sql, the file installed for
// administrators, built into the plugin.
QString SharedSchemaSql();

// The statements of script, each without its ";", in order, so that each can be run and its
// result judged on its own. A ";" inside a quoted text or name, a dollar-quoted body ($$ or
// $tag$) or a comment does not end a statement; comments and empty statements are left out.
QStringList SqlStatements(const QString &script);
