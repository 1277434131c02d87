// An XML document parsed from untrusted bytes. The parser builds its tree
// without recursion and expands no entities of a document type; what it may
// allocate for one document is bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace orv {

class XmlDocument {
  public:
    // False with the parser's reason and the line for text that is not
    // well-formed, or that would take more than `memoryLimit` bytes of tree.
    bool Parse(const uint8_t* data, size_t size, size_t memoryLimit, std::string& error);
    pugi::xml_node Root() const { return document_.document_element(); }

  private:
    std::string text_; // parsed in place: the tree points into it
    pugi::xml_document document_;
};

} // namespace orv
