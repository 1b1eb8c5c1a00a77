// The floor of the first-frame benchmark: a bare Qt Widgets window of the main window's title, place and size,
// shown at once. It stays open until it is ended.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tinctoria"));
    window.move(10, 10);
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
