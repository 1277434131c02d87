/*
 * Keeps a profile as the list of its text lines and parses them again on each lookup, so comments
 * and blank lines survive a save. A read or a set first finds the section header, then the key
 * between that header and the next one. Load replaces the list, SetString edits it in memory, and
 * nothing reaches the disk until Save.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>

namespace orv::platform {
namespace {

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters: isspace is undefined for negative values, which plain char can give for
    // bytes above 127.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The section name of a "[name]" line; false for every other line.
bool SectionName(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    // A header without its closing bracket still counts and takes the rest of the line as its
    // name. For "[ab]" the bracket is at 3, so 2 characters are taken.
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Splits a "key=value" line; comments and lines without '=' are not keys.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // The first '=' splits the line, so "Equation=a=b" gives the value "a=b".
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return !key.empty();
}

int LeadingNumber(const std::string& value) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && value[i] == '-') {
        negative = true;
        ++i;
    }
    long long n = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        n = n * 10 + (value[i] - '0');
        // Stopping here keeps n far from overflowing however many digits follow. INT_MAX + 1
        // serves both signs: negated it is exactly INT_MIN, otherwise it is cut to INT_MAX below.
        if (n > INT_MAX) {
            n = static_cast<long long>(INT_MAX) + 1; // saturate below
            break;
        }
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool IniFile::Load(const std::string& path) {
    lines_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Files with CRLF line ends are accepted; Save writes plain LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
    return !in.bad();
}

int IniFile::FindSection(const std::string& section) const {
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The first match wins, so a later section of the same name is not looked at.
        if (SectionName(lines_[i], name) && SameName(name, section)) return static_cast<int>(i);
    }
    return -1;
}

int IniFile::FindKey(int header, const std::string& key) const {
    std::string name, k, v;
    for (size_t i = header + 1; i < lines_.size(); ++i) {
        if (SectionName(lines_[i], name)) break;
        if (KeyValue(lines_[i], k, v) && SameName(k, key)) return static_cast<int>(i);
    }
    return -1;
}

int IniFile::SectionEnd(int header) const {
    std::string name;
    int end = header + 1;
    for (size_t i = header + 1; i < lines_.size(); ++i) {
        if (SectionName(lines_[i], name)) break;
        // Blank lines do not move the end, so a new key goes before the gap that separates two
        // sections; a comment line does move it.
        if (!Trim(lines_[i]).empty()) end = static_cast<int>(i) + 1;
    }
    return end;
}

std::string IniFile::GetString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    int header = FindSection(section);
    if (header < 0) return fallback;
    int at = FindKey(header, key);
    if (at < 0) return fallback;
    std::string k, v;
    KeyValue(lines_[at], k, v);
    return v;
}

int IniFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
    int header = FindSection(section);
    if (header < 0) return fallback;
    int at = FindKey(header, key);
    if (at < 0) return fallback;
    std::string k, v;
    KeyValue(lines_[at], k, v);
    return LeadingNumber(v);
}

void IniFile::SetString(const std::string& section, const std::string& key,
                        const std::string& value) {
    std::string line = key + "=" + value;
    int header = FindSection(section);
    // Must come before FindKey, which with a header of -1 would search the lines ahead of the
    // first section.
    if (header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.push_back("");
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
        return;
    }
    int at = FindKey(header, key);
    if (at >= 0) {
        lines_[at] = line;
        return;
    }
    lines_.insert(lines_.begin() + SectionEnd(header), line);
}

bool IniFile::Save(const std::string& path) const {
    std::string data;
    for (const std::string& line : lines_) {
        data += line;
        data += '\n';
    }
    // The temporary file lies in the same directory because rename cannot cross file systems.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old;
    // mkstemp creates a file for the owner alone, so the mode of the old file is carried over; a
    // new file gets 0644.
    mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The data is flushed to disk before the rename, so the new name does not point to a file
    // still unwritten.
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

} // namespace orv::platform
