/*
 * All three parts get the same window bundle; rules_ is declared first, so it exists before
 * builder_ takes a reference to it.
 */
#include "model/ParameterModel.h"

ParameterModel::ParameterModel(const Window& window, const CLanguage& language, DeviceSettingsFile::Clock clock)
    : rules_(window.groups, window.grid, language, window.selector),
      builder_(window.groups, window.grid, language, window.selector, window.link, rules_),
      file_(window.groups, window.grid, language, window.selector, window.chooser, window.messages, window.question,
            std::move(clock))
{}
