#include "GifWriter.h"

#include "ReplaceFile.h"
#include "UserError.h"

void TGIFImage::WriteGifFile(const std::filesystem::path &fileName) const
{
    if (!m_picture || m_picture->empty())
        throw UserError(NoGifDataMessage);
    if (m_picture->width > 0xFFFF || m_picture->height > 0xFFFF)
        throw UserError(GifTooLargeMessage);
    // The reduced picture is gone before the file is written; the stream goes in one write.
    const std::vector<std::uint8_t> stream = EncodeGifStream(ReduceColors(*m_picture));
    replaceFile(fileName, std::string_view(reinterpret_cast<const char *>(stream.data()), stream.size()));
}
