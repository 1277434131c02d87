// Pictures compiled into the program: the text images of resources/, reached
// under ":/" with their path below resources/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "platform/bitmap.h"

namespace orv::platform {

// The picture at a resource path such as ":/symbols/FLAT.pbm".
std::optional<Bitmap> LoadResourceImage(const QString& path, std::string* error = nullptr);
// The picture NAME.pbm or NAME.xpm in a resource folder ("symbols", ...); the
// name is upper-cased, as resource names are matched without regard to case.
std::optional<Bitmap> LoadNamedImage(std::string_view folder, std::string_view name);
// The score symbols' loader: LoadNamedImage("symbols", name), parsed once per
// name and kept. User-interface thread only.
std::optional<Bitmap> LoadSymbolImage(std::string_view name);

} // namespace orv::platform
