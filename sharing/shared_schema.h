#pragma once

#include <QString>

// The version of the server's schema this program knows (zelvora.schema_version).
constexpr int SharedSchemaVersion = 1;

// The SQL that makes the schema when it is missing: shared-tally.sql, the file installed for
// administrators, built into the plugin.
QString SharedSchemaSql();
