// A private profile file: "[section]" headers and "key=value" lines. Section
// and key names match without regard to ASCII case; values are kept as written.
// Lines the reader does not understand (comments, blank lines, other sections)
// are kept, so saving changes only the keys that were set.
#pragma once

#include <string>
#include <vector>

namespace orv::platform {

class IniFile {
  public:
    // Reads the file. A missing file gives an empty profile and false; so does
    // an unreadable one.
    bool Load(const std::string& path);

    // The value of the key with surrounding blanks removed, or `fallback` when
    // the section or key is missing.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const;
    // The leading decimal digits of the value (after blanks and one optional
    // '-'), saturated to the int range; a value that does not start with a
    // digit reads 0, a missing key gives `fallback`.
    int GetInt(const std::string& section, const std::string& key, int fallback) const;

    // Sets the key, adding the section at the end and the key at the end of its
    // section when they are missing.
    void SetString(const std::string& section, const std::string& key, const std::string& value);

    // Writes the whole profile to a temporary file beside `path` and renames it
    // over `path`, so a failed write leaves the old file as it was.
    bool Save(const std::string& path) const;

  private:
    // Index of the section header line; -1 when missing.
    int FindSection(const std::string& section) const;
    // Index of the key's line inside the section starting at `header`; -1 when missing.
    int FindKey(int header, const std::string& key) const;
    // One past the last key line of the section starting at `header`.
    int SectionEnd(int header) const;

    std::vector<std::string> lines_;
};

} // namespace orv::platform
