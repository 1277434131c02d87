/*
 * The bytes are copied and parsed in place while a per-thread budget counts down what the parser
 * requests. Parse holds the Budget only around the load call, and its destructor ends the counting
 * even though the tree lives on.
 */
#include "import/xml_document.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace orv {

namespace {

// The parser's allocations on this thread while a budget is set. Every
// allocation goes through here once the functions are installed; outside a
// parse nothing is counted.
thread_local bool budgeted = false;
thread_local size_t budgetLeft = 0;

void* Allocate(size_t size) {
    if (budgeted) {
        // The parser reports this null as out of memory, which Parse words as a document too
        // large.
        if (size > budgetLeft) return nullptr;
        // Freeing gives nothing back, so the limit bounds the sum of all requests, not the peak.
        budgetLeft -= size;
    }
    return std::malloc(size);
}

void Deallocate(void* p) {
    std::free(p);
}

class Budget {
  public:
    explicit Budget(size_t bytes) {
        static std::once_flag installed;
        std::call_once(installed,
                       [] { pugi::set_memory_management_functions(Allocate, Deallocate); });
        budgeted = true;
        budgetLeft = bytes;
    }
    ~Budget() { budgeted = false; }
};

} // namespace

bool XmlDocument::Parse(const uint8_t* data, size_t size, size_t memoryLimit, std::string& error) {
    text_.assign(reinterpret_cast<const char*>(data), size);
    pugi::xml_parse_result result;
    {
        Budget budget(memoryLimit);
        result = document_.load_buffer_inplace(text_.data(), text_.size(), pugi::parse_default,
                                               pugi::encoding_auto);
    }
    if (result) return true;
    if (result.status == pugi::status_out_of_memory) {
        error = "the XML document is too large to read";
    } else {
        size_t at = std::min(size, size_t(std::max<ptrdiff_t>(result.offset, 0)));
        // Counted in the caller's bytes, as parsing in place may have changed text_.
        long line = 1 + std::count(data, data + at, uint8_t('\n'));
        error = std::string("not well-formed XML: ") + result.description() + " (line " +
                std::to_string(line) + ")";
    }
    // Drops whatever was built before the error, so Root() gives an empty node.
    document_.reset();
    return false;
}

} // namespace orv
