#pragma once

#include "help_text.h"

#include <QString>
#include <QStringList>

#include "command_output.h"
#include "groups/groups_section.h"

#include <optional>

// What the command line asks for: zelvora [选项] [统计文件].
struct CommandLine {
    enum class Action {
        Window,   // the window, on files[0] when one is named
        Help,     // --help
        Version,  // --version
        Report,   // --report, with --csv for one summary table (--total: and its 合计 row)
        SetKeys,  // --key or --keys: keys[i] for files[i]
        SetGroup, // --group: group (and groupSize) for every file
        Share,    // --share SERVICE/NAME FILE: sharedName and files[0]
        Unshare,  // --unshare FILE
        Misuse,   // an unknown option, a second file, --csv without --report: error says what
    };
    Action action = Action::Window;
    bool csv = false;
    // For Share, "SERVICE/NAME"; for Report with --shared, the service (the prefix is files[0],
    // when given).
    QString sharedName;
    QString sharedService;
    bool total = false;
    // For SetGroup.
    AnswerGroup group = AnswerGroup::None;
    std::optional<qint64> groupSize;
    // For Report with --csv: the scores of the test in the folder files[0], or their
    // distribution.
    bool scores = false;
    bool distribution = false;
    // For Report with --csv: the rows of 操作记录.csv in the folders of files.
    bool operators = false;
    // For Report with --xlsx: the workbook to write the test in the folder files[0] to.
    QString workbook;
    // For Report with --pdf: the report to write of the test in the folder files[0], or of the
    // files. It needs the fonts of a GUI application (see PdfReportCommand).
    QString pdf;
    // For Report: list the files in the order given, not in the natural order of their paths.
    bool inGivenOrder = false;
    // For SetKeys, normalized; an empty key removes the file's key.
    QStringList keys;
    QStringList files;
    // For Window with --sheets: the number of items of a test keyed a sheet at a time, in the
    // folder files[0] (the current one when none is named); 0 otherwise.
    int sheets = 0;
    QString error;
    // The usage and the options, in Chinese.
    QString help;
};

// Reads the arguments (the program's name first). Needs an application object for Qt's own
// texts, but no window system.
CommandLine ParseCommandLine(const QStringList &arguments, int helpWidth = TerminalColumns());

// Runs Help, Version, Report, SetKeys and Misuse: 0 on success, 1 when a file to report could not
// be read (the others are still reported), 2 for a misuse (with the usage on standard error).
// Reports write nothing to any file.
CommandOutput RunWithoutWindow(const CommandLine &line);
