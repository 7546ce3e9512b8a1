#pragma once

#include <QString>

// What a paste of pasted into the answer box records, in one line for the notice:
// "粘贴：记录 6 个答案；另记 3 个其他字符（X、Y、Z），不计入统计。": the answers A–D it holds
// (recorded now or left pending for the next Enter), and the other letters it holds, which are
// recorded under their own keys and show in no count. Characters that cannot be recorded at all
// (blanks, line breaks, other digits) are dropped and not counted.
QString PasteSummary(const QString &pasted);
