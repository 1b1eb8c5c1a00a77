#pragma once
// A paint's look: its own sample picture when it has one, otherwise the tile of its RAL colour and finish.

#include "records/Powder.h"

#include <QLabel>
#include <QPixmap>

namespace tinctoria {

QPixmap powderSamplePixmap(const Powder& powder, QSize size, qreal devicePixelRatio = 1.0);
// The same from the sample's Base64 text (empty: none), the RAL text and the finish.
QPixmap powderSamplePixmap(const QString& sampleBase64, const QString& ral, const QString& finish, QSize size,
                           qreal devicePixelRatio = 1.0);

// The sample as a view of a fixed size. With a picture that draws, its hint reads "Własna próbka • <RAL>";
// otherwise the RAL tile shows and the hint names the colour and finish.
class PowderSampleSwatch : public QLabel {
    Q_OBJECT
public:
    PowderSampleSwatch(int width, int height, QWidget* parent = nullptr);

    void setSample(const QString& sampleBase64, const QString& ral, const QString& finish);
    // Whether the paint's own picture is shown (not the RAL tile).
    bool showsOwnSample() const noexcept { return m_ownSample; }

private:
    QSize m_size;
    bool m_ownSample = false;
    QString m_sample;
    QString m_ral;
    QString m_finish;
    bool m_drawn = false;
};

} // namespace tinctoria
