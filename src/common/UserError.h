#pragma once

#include <stdexcept>
#include <string>

// The one error type that carries a message meant for the user. The message is UTF-8 and
// complete: the top-level handler shows it (adding only its closing full stop) and nothing
// else is told. Everything below the windows reports failures by throwing this.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const std::string &message) : std::runtime_error(message) {}
};

// Replaces the first "%s" of a message pattern with an argument, as the fixed English
// messages of file and number handling are written ("Cannot open file %s").
std::string formatMessage(const char *pattern, const std::string &argument);
