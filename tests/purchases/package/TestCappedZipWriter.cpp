/*
 * Fills a writer with named entries, closes it and reads the archive back to compare contents,
 * names and digests. One test walks up to the byte cap and past it, the other tries names the
 * writer must refuse. In both, a refused entry leaves the writer usable and adds no digest; after
 * finish, adding fails.
 */
#include "PackageReading.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "purchases/package/CappedZipWriter.h"

using namespace tinctoria;
using test::readPackage;
using test::sha256Hex;
using test::thrownMessage;

namespace test_capped_zip_writer {

const QDateTime entryTime(QDate(2025, 3, 20), QTime(10, 30));

TEST(TestCappedZipWriter, EntriesUpToSixtyMillionBytesPassAndOneMoreByteDoesNot)
{
    CappedZipWriter zip(entryTime);
    const QByteArray first(40'000'000, 'a');
    const QByteArray second(20'000'000, 'b');
    // 40,000,000 + 20,000,000 bytes reach the cap exactly, so the cap itself is still allowed and
    // the next single byte is not.
    zip.add(QStringLiteral("a.bin"), first);
    zip.add(QStringLiteral("b.bin"), second);
    EXPECT_EQ(zip.totalBytes(), CappedZipWriter::maxTotalBytes);
    EXPECT_EQ(thrownMessage([&] { zip.add(QStringLiteral("c.txt"), QByteArray(1, 'c')); }),
              QStringLiteral("Paczka przekracza 60 MB. Wybierz mniej faktur."));
    // An empty entry still fits.
    zip.add(QStringLiteral("pusty.txt"), QByteArray());

    const QList<std::pair<QString, QString>> digests = {{QStringLiteral("a.bin"), sha256Hex(first)},
                                                        {QStringLiteral("b.bin"), sha256Hex(second)},
                                                        {QStringLiteral("pusty.txt"), sha256Hex(QByteArray())}};
    // The refused c.txt is absent, while the empty entry has the digest of zero bytes.
    EXPECT_EQ(zip.digests(), digests);
    const QByteArray archive = zip.finish();
    // Deflated: the archive is a small part of what it holds.
    EXPECT_LT(archive.size(), 1'000'000);
    const QList<test::PackageEntry> entries = readPackage(archive);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].bytes, first);
    EXPECT_EQ(entries[1].bytes, second);
    EXPECT_EQ(entries[2].name, QStringLiteral("pusty.txt"));
    EXPECT_EQ(thrownMessage([&] { zip.add(QStringLiteral("d.txt"), QByteArray("d")); }),
              QStringLiteral("Nie udało się przygotować paczki ZIP."));
}

TEST(TestCappedZipWriter, NamesArePlainRelativePathsInUtf8)
{
    CappedZipWriter zip(entryTime);
    zip.add(QStringLiteral("XML/Łódź faktura.xml"), QByteArray("<a/>"));
    // The last name repeats the entry added above, so it is refused as a duplicate although its
    // form is valid.
    for (const char* name : {"", "/etc/passwd", "XML\\a.xml", "../a.xml", "XML/../../a.xml", "XML//a.xml", "./a",
                             "XML/", "XML/Łódź faktura.xml"}) {
        // The common part of the message is 36 characters long; cutting there leaves out whatever
        // follows it.
        EXPECT_EQ(thrownMessage([&] { zip.add(QString::fromUtf8(name), QByteArray("x")); }).left(36),
                  QStringLiteral("Nieprawidłowa nazwa pliku w paczce: "))
            << name;
    }
    EXPECT_EQ(zip.digests().size(), 1);
    const QList<test::PackageEntry> entries = readPackage(zip.finish());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("XML/Łódź faktura.xml"));
    // 0x800 is bit 11, which tells unpackers to read the name as UTF-8.
    EXPECT_TRUE(entries[0].flags & 0x800);
}

} // namespace test_capped_zip_writer
