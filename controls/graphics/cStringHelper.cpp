#include "controls/graphics/cStringHelper.h"

#include "app/common/GeneralFunctionsText.h"

#include <memory>

int32_t cStringHelper::ClampLong(int32_t value, int32_t lower, int32_t upper) const
{
    return GeneralFunctions::ClampLong(value, lower, upper);
}

int16_t cStringHelper::FilterKeyAscii(int16_t keyAscii, int32_t characterClass) const
{
    return GeneralFunctions::FilterKeyAscii(keyAscii, characterClass);
}

bool cStringHelper::KeyRefused(const QKeyEvent& key, int32_t characterClass) const
{
    return GeneralFunctions::KeyRefused(key, characterClass);
}

bool cStringHelper::IsValidCharacters(const QString& text, int32_t characterClass) const
{
    return GeneralFunctions::IsValidCharacters(text, characterClass);
}

cStringHelper& StringHelper()
{
    thread_local std::unique_ptr<cStringHelper> helper;
    if (!helper)
        helper = std::make_unique<cStringHelper>();
    return *helper;
}
