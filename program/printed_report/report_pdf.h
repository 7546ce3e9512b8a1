#pragma once

#include "command_output.h"
#include "printed_report/report_content.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The report as PDF bytes; nothing when it could not be painted.
std::optional<QByteArray> ReportPdf(const ReportContent &content);

// Writes the report of content to path, whole or not at all (a new file renamed over it, see
// ReplaceFileContent); why not, naming the file.
std::optional<QString> WriteReportPdf(const ReportContent &content, const QString &path);

// --report --pdf OUT FOLDER (the test in it) or FILE...: the report written to OUT; 1, with why
// on standard error, when the test or a file cannot be read or OUT cannot be written.
CommandOutput PdfReportCommand(const QString &out, const QStringList &arguments);
