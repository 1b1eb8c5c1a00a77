// The paint stock's dialogs: the any-colour picker as it opens, and with a code outside the palette refused.

#include "GalleryFixture.h"

#include "stock/ui/AnyRalColorDialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class GalleryStock : public GalleryFixture {};

TEST_F(GalleryStock, AnyRalColorPicker)
{
    render(QStringLiteral("stock-any-ral-colour"), [] { return new AnyRalColorDialog; });
    render(QStringLiteral("stock-any-ral-colour-refused"), [] {
        auto* dialog = new AnyRalColorDialog;
        dialog->findChild<QLineEdit*>(QStringLiteral("any-ral-colour"))->setText(QStringLiteral("RAL 5000"));
        dialog->findChild<QPushButton*>(QStringLiteral("any-ral-add"))->click();
        return dialog;
    });
}

} // namespace
} // namespace tinctoria::test
