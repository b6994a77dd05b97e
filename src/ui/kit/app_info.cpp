/*
 * Converts plain version strings to QString.
 */
#include "ui/kit/app_info.h"

#include <QtGlobal>

#include "app_version.h"

namespace dvl::ui {

QString app_version() {
    return QString::fromLatin1(APP_VERSION);
}

QString engine_text() {
    // qVersion() reports the Qt loaded at run time, not compiled against.
    return QStringLiteral("Qt %1").arg(qVersion());
}

}  // namespace dvl::ui
