// render-icon: draws an SVG image into a square PNG with a transparent
// background, for the icon theme's fixed-size folders.
//
//   render-icon INPUT.svg SIZE OUTPUT.png

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace {

constexpr int kLargestSize = 1024;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "render-icon: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: render-icon INPUT.svg SIZE OUTPUT.png\n");
        return 2;
    }
    // Text in an image needs the font database, which needs an application
    // object; a build machine has no display, and often no session with a
    // runtime folder, which Qt would warn about on every icon.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    const QTemporaryDir runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeFolder.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
    QGuiApplication application(argc, argv);

    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || size < 1 || size > kLargestSize)
        return Fail(std::string("size must be 1 to ") + std::to_string(kLargestSize) + ": " + argv[2]);

    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid())
        return Fail(std::string("cannot read SVG image ") + argv[1]);
    // A drawing that is not square is centred, not stretched.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);

    QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    QSaveFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
