/*
 * Checks the "[Groups]" section of a tally from four sides: answers recorded and taken back, the
 * current group being set, the text of the group line, and the counts being read. The first two
 * tests fill a TemporaryTally with a fresh tally plus the row's section, run the change on it and
 * compare the section's bytes afterwards. The other two pass their input straight to the function
 * and compare what it returns. Each test takes its rows from the _data method of the same name.
 */
#include "groups/groups_section.h"

#include "add_sum.h"
#include "apply_answers.h"
#include "history/take_back.h"
#include "mRWINI.h"
#include "temporary_tally.h"

#include <QTest>

namespace {

// It ends in a line break, so a row's section can be appended as it is and its header starts a
// line of its own.
const QByteArray fresh = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n";

// The section's text after what a test does, "" without one.
QByteArray groupsOf(const QByteArray &content) {
    // The text runs from the header to the end of the content, so anything written behind the
    // section is compared too, as is the order of its keys.
    const qsizetype at = content.indexOf("[Groups]");
    return at < 0 ? QByteArray() : content.mid(at);
}

} // namespace

class GroupsSectionTest : public QObject {
    Q_OBJECT

private slots:
    void answersCountInTheCurrentGroup_data();
    void answersCountInTheCurrentGroup();
    void settingTheGroup_data();
    void settingTheGroup();
    void line_data();
    void line();
    void readsTheCounts_data();
    void readsTheCounts();
};

void GroupsSectionTest::answersCountInTheCurrentGroup_data() {
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QByteArray>("after");

    // Upper and Lower start from different counts, so an answer counted in the wrong group shows.
    // From Upper=1,0,0,0 the steps "a b" raise the first and second counts, giving 2,1,0,0.
    const QByteArray upper = "[Groups]\nCurrent=Upper\nUpper=1,0,0,0\nLower=5,0,0,0\n";
    QTest::newRow("no groups: none made") << QByteArray() << "a b" << QByteArray();
    QTest::newRow("recorded in the upper group")
        << upper << "a b" << QByteArray("[Groups]\nCurrent=Upper\nUpper=2,1,0,0\nLower=5,0,0,0\n");
    // Only the Current line is replaced. The d then raises Lower's fourth count from 0 to 1, and
    // Upper stays as it was.
    QTest::newRow("in the lower group")
        << QByteArray(upper).replace("Current=Upper", "Current=Lower") << "d"
        << QByteArray("[Groups]\nCurrent=Lower\nUpper=1,0,0,0\nLower=5,0,0,1\n");
    QTest::newRow("no current group: counts stay")
        << QByteArray("[Groups]\nUpper=1,0,0,0\nLower=5,0,0,0\n") << "a"
        << QByteArray("[Groups]\nUpper=1,0,0,0\nLower=5,0,0,0\n");
    // The a raises Upper's first count from 1 to 2, and the z does not lower it again: the row
    // expects 2, not 1.
    QTest::newRow("an earlier answer taken back leaves the groups")
        << upper << "a z" << QByteArray("[Groups]\nCurrent=Upper\nUpper=2,0,0,0\nLower=5,0,0,0\n");
}

// Steps: a letter records it as a typed answer does, z takes back the last answer.
void GroupsSectionTest::answersCountInTheCurrentGroup() {
    QFETCH(QByteArray, groups);
    QFETCH(QString, steps);
    QFETCH(QByteArray, after);
    const TemporaryTally tally;
    tally.setContent(fresh + groups);

    // Spaces only separate the steps. The z is tested first, as it would otherwise be passed on as
    // answer number 26; a becomes 1 and d becomes 4. Letters must be lower case for this sum to
    // hold.
    for (const QChar step : steps) {
        if (step == u'z')
            TakeBackAnswer();
        else if (step != u' ')
            AddSum(quint8(step.unicode() - u'a' + 1));
    }
    QCOMPARE(groupsOf(tally.content()), after);
}

void GroupsSectionTest::settingTheGroup_data() {
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<int>("group");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("after");

    // The bytes are compared, so this row also fixes the order of the keys in a new section: both
    // counts, then Current, then the size.
    QTest::newRow("a first group makes both")
        << QByteArray() << int(AnswerGroup::Upper) << qint64(176)
        << QByteArray("[Groups]\nUpper=0,0,0,0\nLower=0,0,0,0\nCurrent=Upper\nUpperSize=176\n");
    // With no size given, no LowerSize line may appear, and the 4 already counted in Upper must
    // survive the switch.
    QTest::newRow("the other group keeps the counts")
        << QByteArray("[Groups]\nCurrent=Upper\nUpper=4,0,0,0\nLower=0,0,0,0\n")
        << int(AnswerGroup::Lower) << qint64(-1)
        << QByteArray("[Groups]\nCurrent=Lower\nUpper=4,0,0,0\nLower=0,0,0,0\n");
    // UpperSize=9 stays here because no size is given, while the next row passes 0 and loses the
    // line: no size and a size of 0 are different requests.
    QTest::newRow("none removes only Current")
        << QByteArray("[Groups]\nCurrent=Upper\nUpper=4,0,0,0\nLower=1,0,0,0\nUpperSize=9\n")
        << int(AnswerGroup::None) << qint64(-1)
        << QByteArray("[Groups]\nUpper=4,0,0,0\nLower=1,0,0,0\nUpperSize=9\n");
    QTest::newRow("a size of 0 removes it")
        << QByteArray("[Groups]\nCurrent=Upper\nUpper=4,0,0,0\nLower=1,0,0,0\nUpperSize=9\n")
        << int(AnswerGroup::Upper) << qint64(0)
        << QByteArray("[Groups]\nCurrent=Upper\nUpper=4,0,0,0\nLower=1,0,0,0\n");
}

// A size of -1 stands for none given.
void GroupsSectionTest::settingTheGroup() {
    QFETCH(QByteArray, groups);
    QFETCH(int, group);
    QFETCH(qint64, size);
    QFETCH(QByteArray, after);
    const TemporaryTally tally;
    tally.setContent(fresh + groups);

    // Setting a group records no letters, so 0 is passed where RecordAnswers passes the number of
    // its letters.
    mRWINI::Change(0, [&] {
        SetCurrentGroup(AnswerGroup(group), size < 0 ? std::nullopt : std::optional(size));
        return StoreStatus();
    });
    QCOMPARE(groupsOf(tally.content()), after);
}

void GroupsSectionTest::line_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<std::optional<GroupCounts>>("counts");
    QTest::addColumn<QString>("text");

    // Upper adds up to 100 + 10 + 5 + 5 = 120 recorded sheets against a size of 176. Lower adds up
    // to 1 + 2 + 3 + 4 = 10 and has no size, so its text shows no total.
    const GroupCounts counts{{100, 10, 5, 5}, {1, 2, 3, 4}, 176, {}};
    QTest::newRow("upper, with its size")
        << int(AnswerGroup::Upper) << std::optional(counts) << "分组：高分组（已录 120 / 176 张）";
    QTest::newRow("lower, without")
        << int(AnswerGroup::Lower) << std::optional(counts) << "分组：低分组（已录 10 张）";
    // The counts are there, yet the text must be empty: the line depends on the current group
    // first.
    QTest::newRow("none") << int(AnswerGroup::None) << std::optional(counts) << "";
}

void GroupsSectionTest::line() {
    QFETCH(int, group);
    QFETCH(std::optional<GroupCounts>, counts);
    QFETCH(QString, text);
    QCOMPARE(GroupLineText(AnswerGroup(group), counts), text);
}

void GroupsSectionTest::readsTheCounts_data() {
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<std::optional<GroupCounts>>("counts");

    QTest::newRow("none") << QByteArray() << std::optional<GroupCounts>();
    QTest::newRow("counts and a size")
        << QByteArray("[Groups]\nUpper=39,2,1,2\nLower=10,20,5,9\nLowerSize=50\n")
        << std::optional(GroupCounts{{39, 2, 1, 2}, {10, 20, 5, 9}, {}, 50});
    // In Upper, x is no number, -3 is negative, 1 is kept and the fourth field is missing, which
    // gives 0, 0, 1, 0.
    QTest::newRow("junk counts as 0, a size of 0 as none")
        << QByteArray("[Groups]\nUpper=x,-3,1\nLower=1,1,1,1\nUpperSize=0\n")
        << std::optional(GroupCounts{{0, 0, 1, 0}, {1, 1, 1, 1}, {}, {}});
    QTest::newRow("counts and sizes past the largest count are none")
        << QByteArray("[Groups]\nUpper=9223372036854775807,9223372036854775807,1,1\n"
                      "Lower=2147483648,2,2,2\nUpperSize=2147483648\nLowerSize=2147483647\n")
        << std::optional(GroupCounts{{0, 0, 1, 1}, {0, 2, 2, 2}, {}, 2147483647});
    // A missing Lower is not read as four zeros; the whole result is empty.
    QTest::newRow("one group only is none")
        << QByteArray("[Groups]\nUpper=1,1,1,1\n") << std::optional<GroupCounts>();
}

void GroupsSectionTest::readsTheCounts() {
    QFETCH(QByteArray, groups);
    QFETCH(std::optional<GroupCounts>, counts);
    QCOMPARE(ReadGroupCounts(fresh + groups), counts);
}

QTEST_GUILESS_MAIN(GroupsSectionTest)
#include "groups_section_test.moc"
