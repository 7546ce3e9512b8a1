#pragma once

#include <QString>

// What a paste of pasted into the answer box records, in one line for the notice, pending
// being the box's text after it:
// "粘贴：记录 4 个答案，2 个待记录；另记 3 个其他字符（X、Y、Z），不计入统计。": the answers A–D
// it recorded now, those of them left pending for the next Enter, and the other letters it
// holds, which are recorded under their own keys and show in no count. Characters that cannot
// be recorded at all (blanks, line breaks, other digits) are dropped and not counted.
QString PasteSummary(const QString &pasted, const QString &pending);
