#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "core/data/models/json_fields.h"
#include "core/data/sources/remote/transport_exceptions.h"

namespace lyrette::testing {

inline Json parse(const char* text) {
  return Json::parse(text);
}

// Runs read and returns the JsonReadError it throws; fails the test when it throws nothing.
inline JsonReadError readError(const std::function<void()>& read) {
  try {
    read();
  } catch (const JsonReadError& error) {
    return error;
  }
  ADD_FAILURE() << "the read did not fail";
  return JsonReadError("", "");
}

// Runs read and returns the message of the format error it throws; fails the test when it
// throws none.
inline QString formatError(const std::function<void()>& read) {
  try {
    read();
  } catch (const FormatException& error) {
    return error.message();
  }
  ADD_FAILURE() << "the read did not fail with a format error";
  return {};
}

}  // namespace lyrette::testing
