// The stored archive writer: the byte layout of its headers, what common ZIP tools read from it (unzip's own test,
// zipinfo's listing, and the library the application unpacks archives with), and the names and counts it refuses.

#include "support/TestSupport.h"
#include "support/ZipTools.h"

#include "base/Errors.h"
#include "documents/StoredZip.h"
#include "documents/ZipFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace tinctoria {
namespace {

// ZIP stores its numbers with the low byte first, whatever the machine. There is no range check
// here: the caller keeps `at` and the bytes after it inside the array.
quint16 u16At(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 u32At(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

// Gives the message of the refusal, or an empty text when the archive was written. Only StateError
// is caught, so an exception of another type fails the test.
QString refusalOf(const ArchiveEntries& entries)
{
    try {
        writeStoredZip(entries);
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

// A name with a folder, a known checksum and an entry without data. The offsets in the tests below
// are worked out from this order and these lengths, so a change here has to be carried over there.
ArchiveEntries sample()
{
    ArchiveEntries entries;
    entries.insert(QStringLiteral("Sprzedaz/dokument_1.pdf"), QByteArray("%PDF-1.7 pierwszy"));
    // The check value of CRC-32 is the sum of "123456789".
    entries.insert(QStringLiteral("check.txt"), QByteArray("123456789"));
    entries.insert(QStringLiteral("manifest.json"), QByteArray());
    return entries;
}

TEST(TestStoredZip, HeadersFollowTheStoredLayout)
{
    const ArchiveEntries entries = sample();
    const QByteArray zip = writeStoredZip(entries);

    // The local header of the second entry follows the first entry's header, name and data.
    const qsizetype second = 30 + 23 + 17;
    // `at` is where the local header starts: 0 for the first entry and 30 + 23 + 17 = 70 for the
    // second.
    struct Local {
        qsizetype at;
        QByteArray name;
        quint32 size;
    };
    const Local locals[] = {{0, "Sprzedaz/dokument_1.pdf", 17}, {second, "check.txt", 9}};
    for (const Local& local : locals) {
        SCOPED_TRACE(local.name.toStdString());
        EXPECT_EQ(u32At(zip, local.at), 0x04034B50u);
        EXPECT_EQ(u16At(zip, local.at + 4), 20);      // version needed
        EXPECT_EQ(u16At(zip, local.at + 6), 0x0800);  // names in UTF-8
        EXPECT_EQ(u16At(zip, local.at + 8), 0);       // stored
        EXPECT_EQ(u16At(zip, local.at + 10), 0);      // 00:00
        EXPECT_EQ(u16At(zip, local.at + 12), 0x0021); // 1980-01-01
        // Compressed and full size are equal, since stored data is written as it is.
        EXPECT_EQ(u32At(zip, local.at + 18), local.size);
        EXPECT_EQ(u32At(zip, local.at + 22), local.size);
        EXPECT_EQ(u16At(zip, local.at + 26), local.name.size());
        EXPECT_EQ(u16At(zip, local.at + 28), 0);
        EXPECT_EQ(zip.mid(local.at + 30, local.name.size()), local.name);
    }
    // Offset 14 of a local header holds the CRC-32.
    EXPECT_EQ(u32At(zip, second + 14), 0xCBF43926u);

    // The end record is 22 bytes long when the archive has no comment, so it can be found by
    // counting from the back; the zero comment length checked below confirms that.
    const qsizetype end = zip.size() - 22;
    EXPECT_EQ(u32At(zip, end), 0x06054B50u);
    EXPECT_EQ(u16At(zip, end + 8), 3);
    EXPECT_EQ(u16At(zip, end + 10), 3);
    EXPECT_EQ(u16At(zip, end + 20), 0);
    const quint32 directoryOffset = u32At(zip, end + 16);
    // The directory has to run right up to the end record, with no gap or overlap.
    EXPECT_EQ(qsizetype(directoryOffset + u32At(zip, end + 12)), end);
    // Each central record points back at its local header.
    qsizetype record = directoryOffset;
    // The third header starts after the second one's 30 bytes, its 9-byte name and 9 bytes of
    // data: 70 + 48 = 118.
    const quint32 offsets[] = {0, quint32(second), quint32(second + 30 + 9 + 9)};
    for (const quint32 offset : offsets) {
        EXPECT_EQ(u32At(zip, record), 0x02014B50u);
        EXPECT_EQ(u16At(zip, record + 4), 20); // made by
        EXPECT_EQ(u16At(zip, record + 8), 0x0800);
        EXPECT_EQ(u16At(zip, record + 14), 0x0021);
        EXPECT_EQ(u32At(zip, record + 16), u32At(zip, offset + 14)) << "the same CRC as the local header";
        EXPECT_EQ(u32At(zip, record + 38), 0u); // external attributes
        EXPECT_EQ(u32At(zip, record + 42), offset);
        // A central record is 46 fixed bytes and the name. An extra field or a comment would make
        // this step too short, and the check after the loop would miss the end record.
        record += 46 + u16At(zip, record + 28);
    }
    EXPECT_EQ(record, end);
}

TEST(TestStoredZip, CommonToolsOpenTheArchiveWithEveryEntryStoredOnTheFirstDay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("paczka.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed before the tools are started, so that everything has been flushed to disk
    // when they read it.
    file.write(writeStoredZip(sample()));
    file.close();

    // With -t unzip reads each entry and compares its CRC without extracting anything.
    const test::ToolRun tested = test::runZipTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    EXPECT_TRUE(tested.output.contains(QLatin1String("No errors detected"))) << tested.output.toStdString();

    // One line per entry: "... stor 19800101.000000 <name>".
    const test::ToolRun listed =
        test::runZipTool(QStringLiteral("zipinfo"), {QStringLiteral("-T"), QStringLiteral("-s"), path});
    ASSERT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    QStringList names;
    for (const QString& line : listed.output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // Entry lines start with the "-" of a file's permissions and have eight fields once runs
        // of blanks are joined; heading and totals lines are skipped. This works only while the
        // sample names contain no blanks.
        if (fields.size() != 8 || !line.startsWith(QLatin1Char('-')))
            continue;
        EXPECT_EQ(fields[5], QStringLiteral("stor")) << line.toStdString();
        EXPECT_EQ(fields[6], QStringLiteral("19800101.000000")) << line.toStdString();
        names.append(fields[7]);
    }
    // Also fails if no line was recognised, in which case the checks inside the loop would never
    // have run.
    EXPECT_EQ(names, sample().names());

    const ArchiveEntries read = readZipFiles(writeStoredZip(sample()));
    EXPECT_EQ(read.entries(), sample().entries());
}

TEST(TestStoredZip, AnEmptyListIsOnlyTheEndRecord)
{
    const QByteArray zip = writeStoredZip(ArchiveEntries());
    // ASSERT, because the reads below would run past the end of a shorter array.
    ASSERT_EQ(zip.size(), 22);
    EXPECT_EQ(u32At(zip, 0), 0x06054B50u);
    EXPECT_EQ(u16At(zip, 8), 0);
    EXPECT_EQ(u32At(zip, 16), 0u);
}

TEST(TestStoredZip, NamesOutsideTheAllowedFormAreRefused)
{
    // 7 + 213 = 220 characters, the longest name accepted; one more "a" is refused in the table.
    const QString longest = QStringLiteral("Zakupy/") + QString(213, QLatin1Char('a'));
    ASSERT_EQ(longest.size(), 220);
    struct Case {
        QString name;
        bool allowed;
    };
    // Parts are divided by single slashes, and none may be empty or start with a dot. Two dots in
    // a row are refused even inside a part, as in "a..b". Letters outside ASCII, blanks and
    // backslashes are refused too. The name with a line feed at its end guards against a pattern
    // closed with "$", which can match just before a final line feed.
    const Case cases[] = {
        {QStringLiteral("Sprzedaz/dokument_12-UPO-PROD.xml"), true},
        {QStringLiteral("CZYTAJ.txt"), true},
        {QStringLiteral("_a/-b/c.d.e"), true},
        {longest, true},
        {longest + QLatin1Char('a'), false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral("Sprzedaz/../manifest.json"), false},
        {QStringLiteral(".ukryty"), false},
        {QStringLiteral("Zakupy/.ukryty"), false},
        {QStringLiteral("/manifest.json"), false},
        {QStringLiteral("Zakupy/"), false},
        {QStringLiteral("Zakupy//a"), false},
        {QStringLiteral("Zakupy\\a"), false},
        {QStringLiteral("faktura 1.pdf"), false},
        {QStringLiteral("Sprzedaż/a.pdf"), false},
        {QStringLiteral("a.pdf\n"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isStoredZipEntryName(c.name), c.allowed) << c.name.toStdString();
        ArchiveEntries entries;
        // The good entry goes first to show that one bad name is enough to refuse the whole
        // archive.
        entries.insert(QStringLiteral("manifest.json"), "{}");
        entries.insert(c.name, "x");
        EXPECT_EQ(refusalOf(entries), c.allowed ? QString() : QStringLiteral("Nieprawidłowa nazwa pliku."))
            << c.name.toStdString();
    }
}

TEST(TestStoredZip, AtMostTwoThousandEntries)
{
    ArchiveEntries entries;
    // Each name has to be different, as inserting a known one would replace its data and leave the
    // count below 2000.
    for (int i = 0; i < 2000; ++i)
        entries.insert(QStringLiteral("f%1").arg(i), QByteArray(1, char(i)));
    const QByteArray zip = writeStoredZip(entries);
    EXPECT_EQ(u16At(zip, zip.size() - 22 + 10), 2000);
    EXPECT_EQ(readZipFiles(zip).size(), 2000);

    entries.insert(QStringLiteral("f2000"), "x");
    EXPECT_EQ(refusalOf(entries), QStringLiteral("Za dużo plików w paczce."));
}

TEST(TestStoredZip, EntriesKeepTheirFirstPlaceAndCountTheirBytes)
{
    ArchiveEntries entries;
    entries.insert(QStringLiteral("a"), "12345");
    entries.insert(QStringLiteral("b"), "12");
    // Replaces the data but not the place: "a" stays first, and the total goes from 5 + 2 = 7 to 1
    // + 2 = 3.
    entries.insert(QStringLiteral("a"), "1");
    EXPECT_EQ(entries.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(entries.entries().first().second, QByteArray("1"));
    EXPECT_EQ(entries.totalBytes(), 3);
}

TEST(TestStoredZip, AnArchiveThatFailsItsChecksIsRefusedWhenRead)
{
    QByteArray zip = writeStoredZip(sample());
    // The data of the first entry changed after its CRC was taken.
    zip[30 + 23] = 'X';
    EXPECT_THROW(readZipFiles(zip), FormatError);
    EXPECT_THROW(readZipFiles("nie archiwum"), FormatError);
    // Three entries against a limit of two; the second value is far above the 26 bytes of data, so
    // the count alone decides.
    EXPECT_THROW(readZipFiles(writeStoredZip(sample()), ZipLimits{2, 1000}), FormatError);
    // Here the count fits, but 17 + 9 = 26 bytes exceed 20, although neither entry does so by
    // itself.
    EXPECT_THROW(readZipFiles(writeStoredZip(sample()), ZipLimits{10, 20}), FormatError);
}

} // namespace
} // namespace tinctoria
