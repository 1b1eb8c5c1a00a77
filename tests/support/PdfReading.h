#pragma once
// A PDF made by the application read back with QtPdf: its pages' sizes, text and pictures.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>

namespace tinctoria::test {

// Keeps the bytes alive for as long as the document reads them.
struct ReadPdf {
    explicit ReadPdf(const QByteArray& pdf)
        : bytes(pdf)
        , buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    QString text(int page) { return document.getAllText(page).text(); }
    QImage render(int page, double scale = 4.0)
    {
        return document.render(page, (document.pagePointSize(page) * scale).toSize());
    }

    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

} // namespace tinctoria::test
