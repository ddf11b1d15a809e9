#include "ResultsFile.h"

#include "AnswerColumns.h"
#include "Cp1251.h"
#include "NumberConversion.h"
#include "UserError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace {

// A descriptor closed by scope, also when a read fails.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Linux has no share modes. A read lease stands in for "deny writers": it is refused while
// any process has the file open for writing, and while it is held (until the descriptor
// is closed) a writer's open waits. Where leases are not available (another owner's file,
// a file system without them) the file is read without that guard.
bool someoneIsWriting(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return false;
    return errno == EAGAIN;
}

// The text of a field of a row that reaches the mark column, all its columns.
std::string field(std::string_view row, const AnswerField &f)
{
    return std::string(row.substr(f.firstColumn - 1, f.width()));
}

std::string utf8(std::string_view line) { return cp1251ToUtf8(line); }

} // namespace

std::string readResultsFile(const std::string &fileName)
{
    const auto cannotOpen = [&] { return UserError(formatMessage("Cannot open file %s", fileName)); };

    // Non-blocking, so that a FIFO cannot hold the window up before it is refused.
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        throw cannotOpen();
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw cannotOpen();
    if (someoneIsWriting(file.get()))
        throw cannotOpen();
    if (static_cast<unsigned long long>(status.st_size) > MemoCapacity)
        throw UserError("Text exceeds memo capacity");

    // One read normally takes it all; the loop only covers short reads, and the bound
    // covers a file that grew since its size was taken.
    std::string bytes(MemoCapacity + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw cannotOpen();
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    if (size > MemoCapacity)
        throw UserError("Text exceeds memo capacity");
    bytes.resize(size);
    return bytes;
}

Examination readExamination(const LineBuffer &lines, char decimalSeparator)
{
    Examination result;
    result.subjectCode = utf8(lines.line(2));
    result.subjectName = utf8(lines.line(1));

    const double meanTime = toDecimal(lines.line(8), decimalSeparator);
    const double sdTime = toDecimal(lines.line(9), decimalSeparator);

    std::size_t paneLine = 0;
    const auto addPaneLine = [&](std::string_view text) { result.pane[paneLine++] = utf8(text); };
    addPaneLine(lines.line(0));
    addPaneLine({});
    addPaneLine(lines.line(1));
    addPaneLine({});
    for (std::size_t index = 3; index <= 7; ++index)
        addPaneLine(lines.line(index));
    addPaneLine({});
    for (std::size_t index = 10; index <= 22; ++index)
        addPaneLine(lines.line(index));

    for (int answer = 1; answer <= 12; ++answer) {
        const std::string_view row = lines.line(static_cast<std::size_t>(answer + 10));
        using namespace AnswerColumns;
        if (row.size() < Mark || (row[Mark - 1] != '+' && row[Mark - 1] != '-'))
            continue;
        const std::uint32_t colour = row[Mark - 1] == '+' ? Colours::Green : Colours::Red;

        const std::int32_t choiceNo = toInteger(field(row, ChoiceNo));
        const std::int32_t panelNo = toInteger(field(row, PanelNo));
        const std::int32_t keyNo = toInteger(field(row, KeyNo));
        const std::int32_t pictureNo = toInteger(field(row, PictureNo));
        const std::int32_t answerNo = toInteger(field(row, AnswerNo));
        std::string label = "N выбора " + std::to_string(choiceNo) + ", N панели " + std::to_string(panelNo) +
                            ", N рисунка " + std::to_string(pictureNo) + ", Ключ " + std::to_string(keyNo) +
                            ", Ответ " + std::to_string(answerNo);
        const double responseTime = toDecimal(field(row, ResponseTime), decimalSeparator);

        const double x = answer;
        const double upper = bandValue(meanTime, sdTime, +1);
        const double lower = bandValue(meanTime, sdTime, -1);
        result.series[0].push_back({x, responseTime, std::move(label), colour});
        result.series[1].push_back({x, meanTime, {}, UseSeriesColor});
        result.series[2].push_back({x, upper, {}, UseSeriesColor});
        result.series[3].push_back({x, lower, {}, UseSeriesColor});
    }

    result.title[0] = "График ответов на тест \"Кратковременная образная память\". " + utf8(lines.line(6));
    result.title[1] = utf8(lines.line(7));
    result.foot = result.subjectName;
    return result;
}
