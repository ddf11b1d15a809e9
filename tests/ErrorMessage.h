#pragma once

#include "UserError.h"

#include <QString>

#include <utility>

// The message of the UserError that `action` throws, or an empty string when it throws none.
template <typename Action> QString errorMessage(Action &&action)
{
    try {
        std::forward<Action>(action)();
    } catch (const UserError &error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}
