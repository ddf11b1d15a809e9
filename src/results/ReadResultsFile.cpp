#include "ReadResultsFile.h"

#include "DenyWritersFile.h"
#include "UserError.h"

#include <algorithm>
#include <cstring>

std::string readResultsFile(const std::filesystem::path &fileName)
{
    DenyWritersFile file(fileName);
    // Room for the whole file as its size says, or for the capacity and one byte more, so
    // that a text beyond the capacity shows. One read normally takes it all; a file that
    // grew since its size was taken is read on up to the same bound.
    const std::size_t bound = MemoCapacity + 1;
    std::string text;
    text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size() + 1, bound)));
    std::size_t size = file.read(text.data(), text.size());
    while (size == text.size() && size < bound && std::memchr(text.data(), '\0', size) == nullptr) {
        text.resize(std::min(bound, 2 * size));
        size += file.read(text.data() + size, text.size() - size);
    }
    text.resize(size);
    if (const auto end = text.find('\0'); end != std::string::npos)
        text.resize(end);
    if (text.size() > MemoCapacity)
        throw UserError("Text exceeds memo capacity");
    return text;
}
