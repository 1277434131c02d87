/*
 * Turns a picture's name into a Bitmap parsed from the compiled-in text images. A symbol's name
 * passes from LoadSymbolImage, which remembers results, to LoadNamedImage, which builds the path,
 * and on to LoadResourceImage, which reads and parses. Failure is an empty optional throughout;
 * only LoadResourceImage can also give a reason.
 */
#include "platform/qt/resource_images.h"

#include <QFile>
#include <map>

#include "platform/text_image.h"

namespace orv::platform {

namespace {
constexpr qint64 MaxResourceBytes = 4 * 1024 * 1024;
}

std::optional<Bitmap> LoadResourceImage(const QString& path, std::string* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = "no resource " + path.toStdString();
        return std::nullopt;
    }
    if (file.size() > MaxResourceBytes) {
        if (error) *error = path.toStdString() + " is not a small picture";
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    std::string problem;
    auto bitmap =
        ParseTextImage(std::string_view(bytes.constData(), size_t(bytes.size())), &problem);
    if (!bitmap && error) *error = path.toStdString() + ": " + problem;
    return bitmap;
}

std::optional<Bitmap> LoadNamedImage(std::string_view folder, std::string_view name) {
    const QString base =
        QStringLiteral(":/") + QString::fromLatin1(folder.data(), qsizetype(folder.size())) +
        QLatin1Char('/') + QString::fromLatin1(name.data(), qsizetype(name.size())).toUpper();
    // A .pbm goes before an .xpm of the same name; if it exists but does not parse, the .xpm is
    // not tried.
    for (const char* extension : {".pbm", ".xpm"}) {
        const QString path = base + QLatin1String(extension);
        if (QFile::exists(path)) return LoadResourceImage(path);
    }
    return std::nullopt;
}

std::optional<Bitmap> LoadSymbolImage(std::string_view name) {
    // Every paint of the score asks for the whole symbol set. The compiled-in
    // pictures never change, so each is parsed once; the copies handed out
    // share the canvas's converted images too.
    static std::map<std::string, std::optional<Bitmap>, std::less<>> parsed;
    // The key is the name as given, so "mp" and "MP" are parsed separately. Misses are kept too.
    auto it = parsed.find(name);
    if (it == parsed.end())
        it = parsed.emplace(std::string(name), LoadNamedImage("symbols", name)).first;
    return it->second;
}

} // namespace orv::platform
