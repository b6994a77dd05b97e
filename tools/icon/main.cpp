// dvorlavka-icon SIZE PATH: writes the game's icon, as the game paints it, SIZE pixels square
// to a PNG file. The build makes the installed icons with it.
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/kit/app_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: dvorlavka-icon SIZE PATH\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long side = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || side < 16 || side > 4096) {
        std::fprintf(stderr, "dvorlavka-icon: the size must be 16 to 4096 pixels, not %s\n",
                     argv[1]);
        return 2;
    }
    // Shapes painted into an image need no application object, and so no display.
    QImage image(static_cast<int>(side), static_cast<int>(side),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        dvl::ui::paint_app_icon(painter, QRectF(0, 0, side, side));
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "dvorlavka-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
