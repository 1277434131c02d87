/*
 * Checks a document in two passes over one string view. Run first decodes the whole text and stops
 * at a character XML does not allow, then reads the prolog, the root element and what follows with
 * one position, pos_, which the parsing methods move past what they accept. A method that meets a
 * fault stores its text in error_ and returns false, and Run returns that text. Start tags go to
 * the callback as they are read, so it may have run for a document that fails later.
 */
#include "fuzz/xml_checker.h"

#include <cstdint>

namespace orv::fuzz {
namespace {

// Any byte from 0x80 up counts as part of a name; Run has checked the UTF-8 by then, so such bytes
// come in whole characters.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters XML 1.0 allows.
bool IsXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at `i`, or 0 when it is malformed, overlong,
// a surrogate or a character XML does not allow.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    size_t n;
    uint32_t c, least;
    if (b < 0x80) {
        // `least` is the smallest value that needs n bytes, which exposes overlong forms: C0 80
        // decodes to 0, below 0x80, and gives 0.
        n = 1, c = b, least = 0;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - i < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which is at least
        // 0x800, so the length is 3.
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    if (c < least || !IsXmlChar(c)) return 0;
    return n;
}

// Takes the text between '&' and ';'. For #x41 the digits are 41 and c becomes 4 * 16 + 1 = 65, an
// allowed character.
bool IsReference(std::string_view r) {
    if (r == "amp" || r == "lt" || r == "gt" || r == "quot" || r == "apos") return true;
    if (r.size() < 2 || r[0] != '#') return false;
    const bool hex = r[1] == 'x';
    std::string_view digits = r.substr(hex ? 2 : 1);
    // Eight digits at most keep c within 32 bits: FFFFFFFF just fits, and IsXmlChar then refuses
    // it.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t c = 0;
    for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0) return false;
        c = c * (hex ? 16 : 10) + uint32_t(v);
    }
    return IsXmlChar(c);
}

class Checker {
  public:
    Checker(std::string_view text, const XmlStartTag& onStart) : s_(text), onStart_(onStart) {}

    std::string Run() {
        for (size_t i = 0; i < s_.size();) {
            const unsigned char b = static_cast<unsigned char>(s_[i]);
            // ASCII from 0x20 up skips the decoder; control bytes go through it, so tab and line
            // breaks pass and a zero byte fails.
            if (b >= 0x20 && b < 0x80) {
                ++i;
                continue;
            }
            const size_t n = Utf8Length(s_, i);
            if (n == 0) return Fail(i, "not UTF-8 of an XML character");
            i += n;
        }
        bool declarationAllowed = true, doctypeSeen = false;
        while (true) {
            SkipSpace();
            if (At("<?xml") && declarationAllowed && pos_ == 0) {
                if (!ProcessingInstruction()) return error_;
            } else if (At("<?")) {
                if (!ProcessingInstruction()) return error_;
            } else if (At("<!--")) {
                if (!Comment()) return error_;
            } else if (At("<!DOCTYPE")) {
                if (doctypeSeen) return Fail(pos_, "a second document type");
                doctypeSeen = true;
                if (!Doctype()) return error_;
            } else {
                break;
            }
            declarationAllowed = false;
        }
        // Element relies on this: its first pass must find a start tag at pos_.
        if (!At("<") || pos_ + 1 >= s_.size() || !IsNameStart(s_[pos_ + 1]))
            return Fail(pos_, "no root element");
        if (!Element()) return error_;
        while (true) {
            SkipSpace();
            if (pos_ == s_.size()) return {};
            if (At("<!--")) {
                if (!Comment()) return error_;
            } else if (At("<?")) {
                if (!ProcessingInstruction()) return error_;
            } else {
                return Fail(pos_, "content after the root element");
            }
        }
    }

  private:
    // Byte by byte: the documents are large, and a memcmp per position costs.
    bool At(std::string_view what) const {
        // pos_ never passes the end of s_, so this difference cannot wrap.
        if (s_.size() - pos_ < what.size()) return false;
        for (size_t k = 0; k < what.size(); ++k)
            if (s_[pos_ + k] != what[k]) return false;
        return true;
    }
    char Next() const { return pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0'; }
    void SkipSpace() {
        while (pos_ < s_.size() && IsSpace(s_[pos_]))
            ++pos_;
    }
    std::string Fail(size_t at, const std::string& what) {
        error_ = what + " at byte " + std::to_string(at);
        return error_;
    }
    bool Fails(size_t at, const std::string& what) {
        Fail(at, what);
        return false;
    }

    bool ProcessingInstruction() {
        // The search starts after the opening two characters, so their question mark cannot also
        // serve in the closing pair.
        const size_t end = s_.find("?>", pos_ + 2);
        if (end == std::string_view::npos) return Fails(pos_, "an unclosed processing instruction");
        pos_ = end + 2;
        return true;
    }
    bool Comment() {
        // The first double hyphen after the opening must already be the end, since XML allows none
        // inside a comment. A comment ending in three hyphens fails too, as the first two are not
        // followed by '>'.
        const size_t end = s_.find("--", pos_ + 4);
        if (end == std::string_view::npos || s_.substr(end, 3) != "-->")
            return Fails(pos_, "a malformed comment");
        pos_ = end + 3;
        return true;
    }
    // Without an internal subset: quoted identifiers up to the closing '>'.
    bool Doctype() {
        const size_t start = pos_;
        for (pos_ += 9; pos_ < s_.size(); ++pos_) {
            const char c = s_[pos_];
            if (c == '"' || c == '\'') {
                const size_t close = s_.find(c, pos_ + 1);
                if (close == std::string_view::npos) break;
                // Jumping to the closing quote keeps a '>' or '[' inside an identifier from being
                // taken for markup; the loop then steps past the quote.
                pos_ = close;
            } else if (c == '[' || c == '<') {
                return Fails(pos_, "an internal subset in the document type");
            } else if (c == '>') {
                ++pos_;
                return true;
            }
        }
        return Fails(start, "an unclosed document type");
    }

    bool Name(std::string_view& name) {
        const size_t start = pos_;
        if (pos_ >= s_.size() || !IsNameStart(s_[pos_])) return Fails(pos_, "a missing name");
        while (pos_ < s_.size() && IsNameChar(s_[pos_]))
            ++pos_;
        name = s_.substr(start, pos_ - start);
        return true;
    }

    // Text or an attribute value: every '&' starts a reference; no '<'.
    bool CharacterData(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (s_[i] == '<') return Fails(i, "a raw '<'");
            if (s_[i] == '&') {
                // The ';' must lie before `to`, so a reference cannot borrow one from beyond the
                // closing quote or the next tag. In "a &lt; b" the '&' is at 2 and semi at 5, and
                // the loop goes on at 6.
                const size_t semi = s_.find(';', i + 1);
                if (semi == std::string_view::npos || semi >= to ||
                    !IsReference(s_.substr(i + 1, semi - i - 1)))
                    return Fails(i, "a raw '&'");
                i = semi;
            }
        }
        return true;
    }

    // From its start tag through its end tag, without recursion: the open
    // elements are kept on a stack.
    bool Element() {
        // Names still open, the root first, so the size is the depth of the next start tag. With
        // "<a><b/></a>", a is pushed at depth 0, b is reported at depth 1 but not pushed, and the
        // end tag of a empties the stack and ends the loop.
        std::vector<std::string_view> open;
        do {
            if (s_[pos_] != '<') {
                size_t end = s_.find('<', pos_);
                if (end == std::string_view::npos) end = s_.size();
                if (s_.substr(pos_, end - pos_).find("]]>") != std::string_view::npos)
                    return Fails(pos_, "']]>' in text");
                if (!CharacterData(pos_, end)) return false;
                pos_ = end;
            } else if (Next() == '/') {
                pos_ += 2;
                std::string_view name;
                if (!Name(name)) return false;
                SkipSpace();
                if (!At(">")) return Fails(pos_, "a malformed end tag");
                ++pos_;
                if (open.empty() || open.back() != name)
                    return Fails(pos_, "</" + std::string(name) + "> closes another element");
                open.pop_back();
            } else if (At("<!--")) {
                if (!Comment()) return false;
            } else if (Next() == '!') {
                if (!At("<![CDATA[")) return Fails(pos_, "a declaration inside an element");
                // What lies inside is passed over without CharacterData, since '<' and '&' are
                // plain text in a CDATA section.
                const size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos) return Fails(pos_, "an unclosed CDATA section");
                pos_ = end + 3;
            } else if (Next() == '?') {
                if (!ProcessingInstruction()) return false;
            } else {
                ++pos_;
                std::string_view name;
                bool empty = false;
                if (!StartTag(name, empty, int(open.size()))) return false;
                if (!empty) open.push_back(name);
            }
            // While an element is open the text may not end; this also keeps the read of s_[pos_]
            // at the top of the loop within the text.
            if (!open.empty() && pos_ >= s_.size())
                return Fails(pos_, "<" + std::string(open.back()) + "> is never closed");
        } while (!open.empty());
        return true;
    }

    // Starts just after the '<'. The caller must pass `empty` as false, because only the "/>"
    // ending writes it.
    bool StartTag(std::string_view& name, bool& empty, int depth) {
        if (!Name(name)) return false;
        attributes_.clear();
        while (true) {
            // Unmoved after SkipSpace means no space came before this attribute, as in a="1"b="2";
            // both tag endings are tested first because they need none.
            const size_t before = pos_;
            SkipSpace();
            if (At("/>")) {
                pos_ += 2;
                empty = true;
                break;
            }
            if (At(">")) {
                ++pos_;
                break;
            }
            if (pos_ == before) return Fails(pos_, "no space before an attribute");
            XmlAttribute attribute;
            if (!Name(attribute.name)) return false;
            SkipSpace();
            if (!At("=")) return Fails(pos_, "an attribute without '='");
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
                return Fails(pos_, "an unquoted attribute value");
            const size_t close = s_.find(s_[pos_], pos_ + 1);
            if (close == std::string_view::npos) return Fails(pos_, "an unclosed attribute value");
            if (!CharacterData(pos_ + 1, close)) return false;
            attribute.value = s_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            for (const XmlAttribute& a : attributes_)
                if (a.name == attribute.name) return Fails(pos_, "a repeated attribute");
            attributes_.push_back(attribute);
        }
        // The views point into the checked text, but attributes_ is cleared at the next start tag,
        // so a callback that keeps the list must copy it.
        if (onStart_) onStart_(depth, name, attributes_);
        return true;
    }

    std::string_view s_;
    const XmlStartTag& onStart_;
    size_t pos_ = 0;
    std::string error_;
    std::vector<XmlAttribute> attributes_;
};

} // namespace

std::string CheckXml(std::string_view text, const XmlStartTag& onStart) {
    return Checker(text, onStart).Run();
}

} // namespace orv::fuzz
