// A picture load through the view's decoder on arbitrary file content, in a
// fitted pane and at full size: it shows a picture or refuses, never crashes.
#include "ui/imageenview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + QStringLiteral("/input");
    static TImageEnView* view = [] {
        auto* v = new TImageEnView;
        v->resize(400, 300);
        return v;
    }();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    for (bool fit : {true, false}) {
        view->SetAutoFit(fit);
        view->SetAutoStretch(!fit);
        const bool shown = view->LoadFromFile(path);
        if (shown != view->HasPicture())
            __builtin_trap();
    }
    return 0;
}
