#pragma once
// Renders a screen into build/gallery/<name>.png at 1280 × 720 and <name>-narrow.png at 420 × 860, over a store
// loaded from fixture data (the backend is unreachable: nothing is fetched while rendering).

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "shell/QtTranslations.h"
#include "shell/ui/AppTheme.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPdfView>
#include <QWidget>

#include <functional>

namespace tinctoria::test {

class GalleryFixture : public AppStoreFixture {
protected:
    static constexpr QSize wide{1280, 720};
    static constexpr QSize narrow{420, 860};

    static void SetUpTestSuite()
    {
        registerApplicationFonts();
        installQtTranslations(*qApp);
        applyAppTheme(*qApp);
        QDir().mkpath(QStringLiteral(TINCTORIA_GALLERY_DIR));
    }

    // A workshop as a refresh would have left it in the data file.
    void loadWorkshop(Json extra = Json::object())
    {
        Json data = Json::object();
        data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
        data["companyName"] = "Lakiernia Proszkowa Orzeł";
        data["memberUserId"] = "user-1";
        data["memberRole"] = "owner";
        data["memberDisplayName"] = "Anna Wiśniewska";
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data[it.key()] = it.value();
        writeData(data);
        runTask(m_store->loadLocalData());
    }

    // Renders the widget the factory makes at both sizes; each size gets a fresh widget. A dialog opens over a
    // window of that size and is drawn at the size its frame gives it there. `settle`, when given, waits for what
    // the widget draws later on its own (a page rendered on a thread) once it has its size.
    static void render(const QString& name, const std::function<QWidget*()>& make,
                       const std::function<void(QWidget&)>& settle = {})
    {
        renderAt(name, make, {{wide, QString()}, {narrow, QStringLiteral("-narrow")}}, settle);
    }

    // The same at the window sizes given, each with the suffix its file name takes.
    static void renderAt(const QString& name, const std::function<QWidget*()>& make,
                         const QList<std::pair<QSize, QString>>& sizes,
                         const std::function<void(QWidget&)>& settle = {})
    {
        for (const auto& [size, suffix] : sizes) {
            QWidget window;
            window.setObjectName(QStringLiteral("gallery-window"));
            std::unique_ptr<QWidget> widget(make());
            if (auto* dialog = qobject_cast<QDialog*>(widget.get())) {
                window.resize(size);
                window.show();
                dialog->setParent(&window, dialog->windowFlags());
                dialog->show();
            } else {
                widget->resize(size);
                widget->show();
                processPendingEvents();
                widget->resize(size);
            }
            processPendingEvents();
            if (settle)
                settle(*widget);
            const QImage image = widget->grab().toImage();
            const QString path = QStringLiteral(TINCTORIA_GALLERY_DIR "/") + name + suffix + QStringLiteral(".png");
            EXPECT_FALSE(image.isNull()) << name.toStdString();
            EXPECT_TRUE(hasContent(image)) << name.toStdString();
            EXPECT_TRUE(image.save(path)) << path.toStdString();
        }
    }

    // A PDF preview draws its pages on a thread of its own: the picture waits until the first page shows its dark
    // text. For `render`'s `settle`.
    static void waitForRenderedPdfPage(QWidget& window)
    {
        auto* view = window.findChild<QPdfView*>();
        ASSERT_NE(view, nullptr);
        const bool drawn = waitUntil([view] {
            const QImage shot = view->viewport()->grab().toImage();
            for (int y = 0; y < shot.height(); y += 2) {
                for (int x = 0; x < shot.width(); x += 2) {
                    if (qGray(shot.pixel(x, y)) < 96)
                        return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(drawn) << "the preview drew no page";
    }

    // More than one colour: something was drawn.
    static bool hasContent(const QImage& image)
    {
        if (image.isNull())
            return false;
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) {
                if (image.pixel(x, y) != first)
                    return true;
            }
        }
        return false;
    }
};

} // namespace tinctoria::test
