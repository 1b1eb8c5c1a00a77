#include "shell/ui/AppResources.h"
#include "shell/ui/AppStyle.h"
#include "shell/ui/AppTheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QStyleFactory>

namespace tinctoria {
namespace {

// The rules the theme's sheet drew check boxes with before the style drew them.
const QString sheetCheckBoxRules =
    QStringLiteral("QCheckBox { spacing: 10px; background: transparent; }"
                   "QCheckBox::indicator { width: 18px; height: 18px; border: 2px solid #515B64; border-radius: 3px; "
                   "background: #FFFFFF; }"
                   "QCheckBox::indicator:checked { border: 2px solid #171E26; background: #171E26; "
                   "image: url(:/icons/check-white.svg); }"
                   "QCheckBox::indicator:disabled { border-color: #C9CFD5; }"
                   "QCheckBox::indicator:checked:disabled { background: #C9CFD5; }");

QImage checkBoxPicture(bool checked, bool enabled)
{
    QCheckBox box(QStringLiteral("Zapamiętaj mnie"));
    box.setChecked(checked);
    box.setEnabled(enabled);
    box.resize(box.sizeHint());
    return box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Pictures {
    QImage checked, unchecked, checkedDisabled, uncheckedDisabled;
    static Pictures take()
    {
        return {checkBoxPicture(true, true), checkBoxPicture(false, true), checkBoxPicture(true, false),
                checkBoxPicture(false, false)};
    }
};

TEST(TestAppStyle, DrawsCheckBoxesExactlyAsTheStyleSheetDid)
{
    initAppResources();
    const bool themed = !qApp->styleSheet().isEmpty();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setStyleSheet(sheetCheckBoxRules);
    const Pictures bySheet = Pictures::take();
    qApp->setStyleSheet(QString());
    QApplication::setStyle(new AppStyle);
    qApp->setStyleSheet(QStringLiteral("QCheckBox { spacing: 10px; background: transparent; }"));
    const Pictures byStyle = Pictures::take();

    EXPECT_EQ(byStyle.checked, bySheet.checked);
    EXPECT_EQ(byStyle.unchecked, bySheet.unchecked);
    EXPECT_EQ(byStyle.checkedDisabled, bySheet.checkedDisabled);
    EXPECT_EQ(byStyle.uncheckedDisabled, bySheet.uncheckedDisabled);
    // Not the same picture four times.
    EXPECT_NE(byStyle.checked, byStyle.unchecked);
    EXPECT_NE(byStyle.checked, byStyle.checkedDisabled);

    // As the other tests of this program found the application.
    qApp->setStyleSheet(QString());
    if (themed)
        applyAppTheme(*qApp);
    else
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST(TestAppStyle, TheThemeSheetNamesNoImageFile)
{
    // An image in the sheet is measured by reading it as an image file, which makes Qt look through every image
    // format it has while the first frame is built.
    initAppResources();
    QFile sheet(QStringLiteral(":/theme/app.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QByteArray text = sheet.readAll();
    EXPECT_FALSE(text.contains("url(")) << "the theme's sheet reads an image";
}

} // namespace
} // namespace tinctoria
