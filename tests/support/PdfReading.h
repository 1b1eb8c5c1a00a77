#pragma once
// Reads a written PDF back as its reader would: the text and size of each page (QtPdf, on PDFium), a page as a
// picture, and the fonts the file embeds. Tests that use it link Qt6::Pdf.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

namespace tinctoria::test {

class ReadPdf {
public:
    explicit ReadPdf(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        m_buffer.setData(m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
    }
    ~ReadPdf() { m_document.close(); }

    bool isReady() const { return m_document.status() == QPdfDocument::Status::Ready; }
    int pageCount() const { return m_document.pageCount(); }
    QSizeF pageSize(int page) const { return m_document.pagePointSize(page); }
    // The page's text, its lines ending in "\n" (the reader gives "\r\n") and every no-break space read as a space.
    QString pageText(int page) const
    {
        return m_document.getAllText(page)
            .text()
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QChar(0x00A0), QLatin1Char(' '));
    }
    // Every page's text, one after the other.
    QString text() const
    {
        QStringList pages;
        for (int page = 0; page < pageCount(); ++page)
            pages.append(pageText(page));
        return pages.join(QLatin1Char('\n'));
    }
    // The page drawn at `dpi` over white.
    QImage render(int page, double dpi) const
    {
        const QSize pixels = (pageSize(page) * dpi / 72.0).toSize();
        QImage paper(pixels, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, m_document.render(page, pixels));
        return paper;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    mutable QPdfDocument m_document;
};

// The PostScript names of the fonts the file embeds, without the subset tags ("ABCDEF+NotoSans-Bold" gives
// "NotoSans-Bold").
inline QSet<QString> embeddedFontNames(const QByteArray& pdf)
{
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([A-Za-z0-9_.-]+)"));
    QSet<QString> names;
    for (auto match = baseFont.globalMatch(QString::fromLatin1(pdf)); match.hasNext();)
        names.insert(match.next().captured(1));
    return names;
}

} // namespace tinctoria::test
