/*
 * Tests byte-level editing of sectioned key=value text: looking up a value, writing one, dropping
 * a section and writing a whole section. A function ending in _data fills a table, and QTest runs
 * its namesake once per row, so the column names and types fetched there must match the ones
 * added. Expected files are compared as exact bytes, so line endings, blanks and comments count as
 * much as values. The last two pairs check the functions against one another instead of against
 * literal files.
 */
#include "profile_format.h"

#include <QTest>

class ProfileFormatTest : public QObject {
    Q_OBJECT

private slots:
    void findValue_data();
    void findValue();
    void withValue_data();
    void withValue();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void withoutSection_data();
    void withoutSection();
    void withSectionIsWithValueForEachEntry_data();
    void withSectionIsWithValueForEachEntry();
};

// The section to drop is fixed as Key in the test function, so a row holds only the file before
// and after.
void ProfileFormatTest::withoutSection_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("last section") << QByteArray("[Statistics]\nA=1\n[Key]\nAnswer=B\n")
                                  << QByteArray("[Statistics]\nA=1\n");
    // The heading reads [key] while the test asks for Key, so case must not matter. The comment
    // line goes too, because a section runs up to the next heading.
    QTest::newRow("between sections, CR LF")
        << QByteArray("[Statistics]\r\nA=1\r\n[key]\r\nAnswer=B\r\n; c\r\n[Note]\r\nNote=\r\n")
        << QByteArray("[Statistics]\r\nA=1\r\n[Note]\r\nNote=\r\n");
    // Both [Key] sections go, whereas findValue and withValue work on the first match.
    QTest::newRow("twice") << QByteArray("[Key]\nAnswer=B\n[A]\nx=1\n[Key]\nAnswer=C\n")
                           << QByteArray("[A]\nx=1\n");
    QTest::newRow("none") << QByteArray("[Statistics]\nA=1\n") << QByteArray("[Statistics]\nA=1\n");
}

void ProfileFormatTest::withoutSection() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(profile::withoutSection(before, "Key"), after);
}

// value is compared only in rows where found is true; the others leave it empty.
void ProfileFormatTest::findValue_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("empty file") << QByteArray() << QByteArray("S") << QByteArray("A") << false
                                << QByteArray();
    QTest::newRow("plain key") << QByteArray("[S]\nA=5\n") << QByteArray("S") << QByteArray("A")
                               << true << QByteArray("5");
    QTest::newRow("missing key") << QByteArray("[S]\nA=5\n") << QByteArray("S") << QByteArray("B")
                                 << false << QByteArray();
    // A=5 stands in [T], so a search that ignored headings would wrongly give 5.
    QTest::newRow("key of another section") << QByteArray("[T]\nA=5\n[S]\nB=1\n") << QByteArray("S")
                                            << QByteArray("A") << false << QByteArray();
    QTest::newRow("key before any section")
        << QByteArray("A=5\n[S]\n") << QByteArray("S") << QByteArray("A") << false << QByteArray();
    QTest::newRow("names ignore ASCII case")
        << QByteArray("[statistics]\na=7\n") << QByteArray("Statistics") << QByteArray("A") << true
        << QByteArray("7");
    // Blanks go at the ends of names and values but stay inside: the text after the equals sign
    // reads as x y, with its inner blank.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ S ]  \n\t A \t=  x y  \n") << QByteArray("S") << QByteArray("A") << true
        << QByteArray("x y");
    // Only the outer pair goes, which is what lets withValue store a value that has quotes at its
    // own ends.
    QTest::newRow("one pair of quotes taken off")
        << QByteArray("[S]\nA=\"\"x\"\"\n") << QByteArray("S") << QByteArray("A") << true
        << QByteArray("\"x\"");
    QTest::newRow("lone quote kept") << QByteArray("[S]\nA=\"x\n") << QByteArray("S")
                                     << QByteArray("A") << true << QByteArray("\"x");
    // An empty value is still a found one: the optional holds an empty array, unlike the missing
    // key above.
    QTest::newRow("empty value") << QByteArray("[S]\nA=\n") << QByteArray("S") << QByteArray("A")
                                 << true << QByteArray();
    QTest::newRow("CR LF endings") << QByteArray("[S]\r\nA=1\r\nB=2\r\n") << QByteArray("S")
                                   << QByteArray("B") << true << QByteArray("2");
    // A lone CR must end a line; otherwise this text would be a single line and B would not be
    // found.
    QTest::newRow("CR-only endings") << QByteArray("[S]\rA=1\rB=2\r") << QByteArray("S")
                                     << QByteArray("B") << true << QByteArray("2");
    // The mark stands directly before the heading and must not stop [S] from being recognised. The
    // hex escape ends there because a bracket is no hex digit; a letter from A to F would be drawn
    // into it.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[S]\nA=1\n") << QByteArray("S")
                                     << QByteArray("A") << true << QByteArray("1");
    QTest::newRow("no final line break")
        << QByteArray("[S]\nA=1") << QByteArray("S") << QByteArray("A") << true << QByteArray("1");
    QTest::newRow("comment lines skipped")
        << QByteArray("[S]\n;A=1\n#A=2\nA=3\n") << QByteArray("S") << QByteArray("A") << true
        << QByteArray("3");
    // The line [=4 opens with a bracket but has no closing one, so it is the key [ with the value
    // 4.
    QTest::newRow("bracket key is a key line") << QByteArray("[S]\n[=4\n]=5\n") << QByteArray("S")
                                               << QByteArray("[") << true << QByteArray("4");
    // This line begins and ends like a heading named =, yet must be read as the key [ with the
    // value ]. Taking it for a heading would also end section S.
    QTest::newRow("bracket key with bracket value") << QByteArray("[S]\n[=]\n") << QByteArray("S")
                                                    << QByteArray("[") << true << QByteArray("]");
    // No section S begins here, so A=1 belongs to none.
    QTest::newRow("section without closing bracket is no section")
        << QByteArray("[S\nA=1\n") << QByteArray("S") << QByteArray("A") << false << QByteArray();
    // A name without an equals sign is passed over and the search goes on to A=5.
    QTest::newRow("bare key does not hide the key below it")
        << QByteArray("[S]\nA\nA=5\n") << QByteArray("S") << QByteArray("A") << true
        << QByteArray("5");
    QTest::newRow("bare key reads as no key")
        << QByteArray("[S]\nA\n") << QByteArray("S") << QByteArray("A") << false << QByteArray();
    // Reading takes the first match and withValue changes the first match; if they differed, a
    // written value would not be the one read next.
    QTest::newRow("first of duplicated sections and keys")
        << QByteArray("[S]\nA=1\nA=2\n[S]\nA=3\n") << QByteArray("S") << QByteArray("A") << true
        << QByteArray("1");
    // The line splits at its first equals sign, so b=c is all value.
    QTest::newRow("value keeps later equals signs") << QByteArray("[S]\nA=b=c\n") << QByteArray("S")
                                                    << QByteArray("A") << true << QByteArray("b=c");
}

void ProfileFormatTest::findValue() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    const std::optional<QByteArray> result = profile::findValue(content, section, key);
    // This check comes first because QCOMPARE leaves the function on a mismatch, so the optional
    // is dereferenced only when it holds a value.
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

// after is the whole file, so a row also fails when an edit disturbs bytes it had no reason to
// touch.
void ProfileFormatTest::withValue_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // An empty file has no line ending to follow, so LF is used.
    QTest::newRow("new file") << QByteArray() << QByteArray("Statistics") << QByteArray("A")
                              << QByteArray("0") << QByteArray("[Statistics]\nA=0\n");
    // E must land before [T]; appended at the end of the file it would belong to T.
    QTest::newRow("new key after existing keys")
        << QByteArray("[S]\nA=0\nB=0\n[T]\nX=1\n") << QByteArray("S") << QByteArray("E")
        << QByteArray("1") << QByteArray("[S]\nA=0\nB=0\nE=1\n[T]\nX=1\n");
    // The new line follows the last key line, not the last line of the section, so the closing
    // blank line and comment stay at the end.
    QTest::newRow("new key before trailing blank line and comment")
        << QByteArray("[S]\nA=0\n\n; end of S\n[T]\n") << QByteArray("S") << QByteArray("[")
        << QByteArray("0") << QByteArray("[S]\nA=0\n[=0\n\n; end of S\n[T]\n");
    QTest::newRow("new key in empty section")
        << QByteArray("[S]\n[T]\n") << QByteArray("S") << QByteArray("A") << QByteArray("0")
        << QByteArray("[S]\nA=0\n[T]\n");
    QTest::newRow("existing key replaced in place")
        << QByteArray("[S]\nA=0\nB=7\nC=0\n") << QByteArray("S") << QByteArray("B")
        << QByteArray("8") << QByteArray("[S]\nA=0\nB=8\nC=0\n");
    // Only the bytes of the value are replaced: the spelling b, the blanks around the equals sign
    // and the one ending the line all stay.
    QTest::newRow("key matched regardless of case keeps its spelling and blanks")
        << QByteArray("[s]\n b = 7 \n") << QByteArray("S") << QByteArray("B") << QByteArray("8")
        << QByteArray("[s]\n b = 8 \n");
    QTest::newRow("hand-written a = 7")
        << QByteArray("[Statistics]\na = 7\n") << QByteArray("Statistics") << QByteArray("A")
        << QByteArray("8") << QByteArray("[Statistics]\na = 8\n");
    // The old quotes are part of what is replaced, the blank after them is not. z reads back as it
    // is, so it gets no quotes.
    QTest::newRow("quoted value replaced with its quotes")
        << QByteArray("[S]\nA = \"x y\" \n") << QByteArray("S") << QByteArray("A")
        << QByteArray("z") << QByteArray("[S]\nA = z \n");
    // With nothing to replace, the value goes straight after the equals sign, and the blank that
    // stood there ends up behind it.
    QTest::newRow("empty value after blanks")
        << QByteArray("[S]\nA = \nB=1\n") << QByteArray("S") << QByteArray("A") << QByteArray("0")
        << QByteArray("[S]\nA =0 \nB=1\n");
    // Reading strips blanks at the ends, so this value survives only inside quotes.
    QTest::newRow("value that needs quotes")
        << QByteArray("[S]\nNote = x\n") << QByteArray("S") << QByteArray("Note")
        << QByteArray(" y ") << QByteArray("[S]\nNote = \" y \"\n");
    // With no key line for A in the section, the bare name is completed where it stands, keeping
    // its spelling and outer blanks.
    QTest::newRow("bare key written in its place")
        << QByteArray("[S]\n a \nB=1\n") << QByteArray("S") << QByteArray("A") << QByteArray("0")
        << QByteArray("[S]\n a=0 \nB=1\n");
    // The key line takes precedence over the bare name above it, in step with findValue, which
    // reads 5 from this text.
    QTest::newRow("bare key above a key line is left alone")
        << QByteArray("[S]\nA\nA=5\n") << QByteArray("S") << QByteArray("A") << QByteArray("6")
        << QByteArray("[S]\nA\nA=6\n");
    QTest::newRow("bare key of another section is left alone")
        << QByteArray("[T]\nA\n[S]\nB=1\n") << QByteArray("S") << QByteArray("A") << QByteArray("0")
        << QByteArray("[T]\nA\n[S]\nB=1\nA=0\n");
    // The new section goes to the end of the file, and an empty value is written without quotes.
    QTest::newRow("new section after all others")
        << QByteArray("[S]\nA=0\n") << QByteArray("T") << QByteArray("X") << QByteArray("")
        << QByteArray("[S]\nA=0\n[T]\nX=\n");
    // The added line takes the file's CR LF. It goes after A=0 and before the odd line, which has
    // no equals sign and so does not count as a key line.
    QTest::newRow("CR LF endings kept and used")
        << QByteArray("; tally\r\n[S]\r\nA=0\r\nodd line\r\n") << QByteArray("S") << QByteArray("B")
        << QByteArray("1") << QByteArray("; tally\r\n[S]\r\nA=0\r\nB=1\r\nodd line\r\n");
    QTest::newRow("CR-only endings kept and used")
        << QByteArray("[S]\rA=0\r") << QByteArray("S") << QByteArray("A") << QByteArray("1")
        << QByteArray("[S]\rA=1\r");
    // The missing break is supplied between the two keys and the file still ends without one. A
    // new section, in the next row, does end with a break.
    QTest::newRow("no final line break, new key")
        << QByteArray("[S]\nA=0") << QByteArray("S") << QByteArray("B") << QByteArray("1")
        << QByteArray("[S]\nA=0\nB=1");
    QTest::newRow("no final line break, new section")
        << QByteArray("[S]\nA=0") << QByteArray("T") << QByteArray("X") << QByteArray("1")
        << QByteArray("[S]\nA=0\n[T]\nX=1\n");
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[S]\nA=0\n") << QByteArray("S") << QByteArray("A")
        << QByteArray("1") << QByteArray("\xEF\xBB\xBF[S]\nA=1\n");
    QTest::newRow("only the first duplicate changes")
        << QByteArray("[S]\nA=1\nA=2\n[S]\nA=3\n") << QByteArray("S") << QByteArray("A")
        << QByteArray("9") << QByteArray("[S]\nA=9\nA=2\n[S]\nA=3\n");
    // The unclosed line is not the section asked for, so a proper one is added at the end and A=4
    // stays as it was.
    QTest::newRow("unclosed section line is left alone")
        << QByteArray("[Statistics\nA=4\n") << QByteArray("Statistics") << QByteArray("A")
        << QByteArray("0") << QByteArray("[Statistics\nA=4\n[Statistics]\nA=0\n");
    QTest::newRow("blanks at the ends are quoted")
        << QByteArray("[N]\n") << QByteArray("N") << QByteArray("Note") << QByteArray(" hi ")
        << QByteArray("[N]\nNote=\" hi \"\n");
    // Written bare, the value would lose its quotes when read, since one pair is taken off. The
    // added pair is the one that goes.
    QTest::newRow("quotes at the ends are quoted")
        << QByteArray("[N]\n") << QByteArray("N") << QByteArray("Note") << QByteArray("\"hi\"")
        << QByteArray("[N]\nNote=\"\"hi\"\"\n");
}

void ProfileFormatTest::withValue() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    QCOMPARE(profile::withValue(before, section, key, value), after);
}

// These values have ends that reading would trim or unquote, or characters that mean something
// elsewhere in the format.
void ProfileFormatTest::writtenValueReadsBack_data() {
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("plain") << QByteArray("abc");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("leading and trailing blanks") << QByteArray("  a b  ");
    QTest::newRow("tab at the end") << QByteArray("a\t");
    QTest::newRow("quoted text") << QByteArray("\"a\"");
    QTest::newRow("lone quotes") << QByteArray("\"");
    QTest::newRow("blank and quote") << QByteArray(" \"");
    QTest::newRow("equals and brackets") << QByteArray("[x]=y");
    // This is a backslash followed by the letter n, not a line break, and must come back as those
    // same two characters.
    QTest::newRow("escaped line break") << QByteArray("first\\nsecond");
    QTest::newRow("UTF-8 text") << QByteArray("备注：中文");
}

void ProfileFormatTest::writtenValueReadsBack() {
    QFETCH(QByteArray, value);

    // B is new to a section that already holds A, so the write must insert a line without harming
    // its neighbour, which the last check reads.
    const QByteArray content = profile::withValue("[S]\nA=1\n", "S", "B", value);
    // Comparing optionals keeps a lost key apart from an empty value, which matters for the empty
    // row.
    QCOMPARE(profile::findValue(content, "S", "B"), std::optional<QByteArray>(value));
    QCOMPARE(profile::findValue(content, "S", "A"), std::optional<QByteArray>("1"));
}

void ProfileFormatTest::withSectionIsWithValueForEachEntry_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("entries");
    QTest::newRow("a new section") << QByteArray("[Statistics]\nA=1\n") << 3;
    // The old entry 9=x must vanish, and the section moves behind [Note], because once removed it
    // is added again as a new one.
    QTest::newRow("an old one replaced, in the middle, CR LF")
        << QByteArray("[Statistics]\r\nA=1\r\n[Outbox]\r\n9=x\r\n[Note]\r\nNote=\r\n") << 2;
    QTest::newRow("no line break at the end") << QByteArray("[Statistics]\nA=1") << 1;
    QTest::newRow("an empty file") << QByteArray() << 2;
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << 1;
    // The loop adds nothing here, so the expected file is what withoutSection leaves, with no
    // empty [Outbox] heading.
    QTest::newRow("no entries, an old one gone") << QByteArray("[Outbox]\n1=x\n[Note]\n") << 0;
}

// withSection must give the same bytes as dropping the section and then writing its entries one by
// one. Were expected not started from withoutSection, old entries would survive and the section
// would keep its old place.
void ProfileFormatTest::withSectionIsWithValueForEachEntry() {
    QFETCH(QByteArray, before);
    QFETCH(int, entries);
    QList<std::pair<QByteArray, QByteArray>> values;
    QByteArray expected = profile::withoutSection(before, "Outbox");
    // Keys count from 1, so three entries have the values id-1, a padded text and id-3; rows with
    // one entry do not reach the padded one.
    for (int n = 1; n <= entries; ++n) {
        // One value that must be quoted to read back.
        const QByteArray value = n == 2 ? QByteArray(" padded ") : "id-" + QByteArray::number(n);
        values.append({QByteArray::number(n), value});
        expected = profile::withValue(expected, "Outbox", QByteArray::number(n), value);
    }
    QCOMPARE(profile::withSection(before, "Outbox", values), expected);
}

// No application object is created; functions that work on byte arrays need none. The moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(ProfileFormatTest)
#include "profile_format_test.moc"
