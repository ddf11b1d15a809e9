/*
 * Fills one argument into a message pattern; without "%s" the argument is dropped.
 */
#include "UserError.h"

std::string formatMessage(const char *pattern, const std::string &argument)
{
    std::string text(pattern);
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}
