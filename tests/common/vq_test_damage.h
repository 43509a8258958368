// Damaged copies of files that the project's writers made, and a watch over the memory that
// readers ask for, for the tests that show that readers refuse damage and keep their old data.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_read_memory.h"
#include "vq_lib/vq_lib_string.h"

namespace vqtest {

struct DamagedFile {
    std::string what;
    std::string bytes;
    std::string message;  // what the reader must throw
};

// The text with the content of the first element `field` (after the text `after`) replaced.
inline std::string ReplaceContent(const std::string& text, const std::string& field,
                                  const std::string& content, const std::string& after = "")
{
    const std::string open = "<" + field + ">", close = "</" + field + ">";
    const size_t from = after.empty() ? 0 : text.find(after);
    if (from == std::string::npos) throw std::logic_error("test file has no " + after);
    const size_t start = text.find(open, from);
    if (start == std::string::npos) throw std::logic_error("test file has no " + field);
    const size_t begin = start + open.size();
    const size_t end = text.find(close, begin);
    if (end == std::string::npos) throw std::logic_error("test file has no " + close);
    return text.substr(0, begin) + content + text.substr(end);
}

// The text with the first element `field` (after the text `after`) written twice.
inline std::string DuplicateElement(const std::string& text, const std::string& field,
                                    const std::string& after = "")
{
    const std::string open = "<" + field + ">", close = "</" + field + ">";
    const size_t from = after.empty() ? 0 : text.find(after);
    if (from == std::string::npos) throw std::logic_error("test file has no " + after);
    const size_t start = text.find(open, from);
    if (start == std::string::npos) throw std::logic_error("test file has no " + field);
    const size_t end = text.find(close, start);
    if (end == std::string::npos) throw std::logic_error("test file has no " + close);
    const size_t stop = end + close.size();
    return text.substr(0, stop) + text.substr(start, stop - start) + text.substr(stop);
}

inline void Append(std::vector<DamagedFile>& to, const std::vector<DamagedFile>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// A value with every digit, for the prints that compare an object before and after a read.
inline std::string PrintNumber(long double v) { return VqFormatC("%.21Lg;", v); }

// The damages every container file is refused for with "Illigal Tag Structure": cuts inside the
// document (in tags and in values), the end tag of the document element lost, and the first end
// tag of `element` lost.
inline std::vector<DamagedFile> StructureDamages(const std::string& good, const std::string& element)
{
    const std::string bad = "Illigal Tag Structure";
    std::vector<DamagedFile> out;
    const size_t last = good.rfind("</");
    // Cuts after the document element's start tag, so that the file is still of its kind.
    const size_t first = good.find('>', good.find("?>") + 2) + 1;
    const size_t span = last - first;
    for (size_t cut : {first, first + span / 5, first + span / 3, first + span / 2,
                       first + span * 3 / 4, last + 2})
        out.push_back({"cut at " + std::to_string(cut), good.substr(0, cut), bad});
    out.push_back({"document element not closed", good.substr(0, last), bad});
    // Cut inside a value: after the first character of the element's content.
    const size_t value = good.find("<" + element + ">");
    if (value != std::string::npos)
        out.push_back({"cut inside " + element, good.substr(0, value + element.size() + 3), bad});
    const std::string close = "</" + element + ">";
    const size_t at = good.find(close);
    if (at != std::string::npos)
        out.push_back({element + " not closed", good.substr(0, at) + good.substr(at + close.size()),
                       bad});
    return out;
}

// "nan" and "inf" in the number field `field`, refused with the message that names it.
inline std::vector<DamagedFile> NumberDamages(const std::string& good, const std::string& field,
                                              const std::string& name = "",
                                              const std::string& after = "")
{
    const std::string message = (name.empty() ? field : name) + " is not a finite number";
    return {{field + " nan", ReplaceContent(good, field, "nan", after), message},
            {field + " inf", ReplaceContent(good, field, "-inf", after), message}};
}

// Values beyond the float range in the number field `field` of a value kept as a float.
inline std::vector<DamagedFile> FloatDamages(const std::string& good, const std::string& field,
                                             const std::string& after = "")
{
    const std::string message = field + " does not fit a float";
    return {{field + " 1e39", ReplaceContent(good, field, "1e39", after), message},
            {field + " -3.5e38", ReplaceContent(good, field, "-3.5e38", after), message}};
}

// Watches the memory that readers announce while it lives; with a limit, a larger request is
// refused as an exhausted allocator would refuse it.
class ReadMemoryWatch {
public:
    static constexpr size_t kFewMegabytes = size_t{4} << 20;

    explicit ReadMemoryWatch(size_t refuseAbove = 0)
    {
        largest_ = 0;
        refuse_above_ = refuseAbove;
        previous_ = SetReadMemoryObserver(&Observe);
    }
    ~ReadMemoryWatch() { SetReadMemoryObserver(previous_); }
    ReadMemoryWatch(const ReadMemoryWatch&) = delete;
    ReadMemoryWatch& operator=(const ReadMemoryWatch&) = delete;

    size_t Largest() const { return largest_; }
    void Reset() { largest_ = 0; }

private:
    static void Observe(size_t bytes)
    {
        size_t seen = largest_.load();
        while (bytes > seen && !largest_.compare_exchange_weak(seen, bytes)) {
        }
        if (refuse_above_ != 0 && bytes > refuse_above_) throw std::bad_alloc();
    }
    static inline std::atomic<size_t> largest_{0};
    static inline std::atomic<size_t> refuse_above_{0};
    VqReadMemoryObserver previous_;
};

}  // namespace vqtest

#include <functional>

#include <gtest/gtest.h>

#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_xml.h"

namespace vqtest {

// The bytes of a container file that write(xml) fills: a file of the project's own writer.
template <class Write>
std::string WrittenBytes(const ScratchDir& dir, Write write)
{
    const std::string file = dir.File("written.xml");
    {
        VqBarnFile xml(file, "w");
        write(static_cast<VqBarnXml&>(xml));
    }
    return ReadBytes(file);
}

// Reads every damaged file into a copy of `old`: each is refused with its message, the object
// keeps its old content (compared by `print`), and no read asks for more than a few megabytes.
template <class Object>
void ExpectDamagesRefused(const ScratchDir& dir, const std::vector<DamagedFile>& cases,
                          const Object& old,
                          const std::function<void(const std::string&, Object&)>& read,
                          const std::function<std::string(const Object&)>& print)
{
    const std::string before = print(old);
    for (const DamagedFile& c : cases) {
        const std::string file = dir.Write("damaged.dat", c.bytes);
        Object object = old;
        ReadMemoryWatch watch;
        EXPECT_EQ(LogicErrorText([&] { read(file, object); }), c.message) << c.what;
        EXPECT_EQ(print(object), before) << c.what;
        EXPECT_LT(watch.Largest(), ReadMemoryWatch::kFewMegabytes) << c.what;
    }
}

}  // namespace vqtest
