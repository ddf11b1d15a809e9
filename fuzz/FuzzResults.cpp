// Any bytes as a results file: reading and converting must end in an examination or a
// UserError, never a crash, a hang or unbounded work.

#include "ResultsFile.h"
#include "UserError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    LineBuffer lines;
    lines.load(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const char separator : {'.', ','}) {
        try {
            const Examination examination = readExamination(lines, separator);
            for (const auto &series : examination.series) {
                if (series.size() != examination.series[0].size())
                    __builtin_trap();
            }
        } catch (const UserError &) {
        }
    }
    return 0;
}
