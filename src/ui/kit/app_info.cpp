#include "ui/kit/app_info.h"

#include <QtGlobal>

namespace dvl::ui {

QString app_version() {
    return QStringLiteral(DVL_VERSION);
}

QString engine_text() {
    return QStringLiteral("Qt %1").arg(qVersion());
}

}  // namespace dvl::ui
