// The calling frame that every export runs, as templates that the export
// wrappers (api/ZarvelLibrary.cpp, made from api/ZarvelExports.inc) instantiate:
//
//   1. find the instance for the id (under the table's lock); an unknown id
//      returns 0, 0.0 or a null pointer and does nothing else;
//   2. convert the string arguments (buffers, UTF-16LE text);
//   3. call the method of the same name on the API object or the instance;
//   4. store a string result in the instance and return a pointer to it.
//
// No exception leaves the frame: one thrown on the way gives 0, 0.0, or an
// empty string result ("" for a string export whose instance was found).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "api/Zarvel0719.h"
#include "api/ZarvelInstances.h"

namespace zarvel {

// The kinds of the export table; Id is the instance id.
enum class TExportKind { Id, I, D, S, W, P };

// For each kind: the C type of the export, the type the method takes, and
// (for result kinds) the type the method returns.
template <TExportKind K>
struct TExportKindTypes;
template <>
struct TExportKindTypes<TExportKind::Id> {
  using CType = int32_t;
};
template <>
struct TExportKindTypes<TExportKind::I> {
  using CType = int32_t;
  using Parameter = int32_t;
  using Result = int32_t;
};
template <>
struct TExportKindTypes<TExportKind::D> {
  using CType = double;
  using Parameter = double;
  using Result = double;
};
template <>
struct TExportKindTypes<TExportKind::S> {
  using CType = const char*;
  using Parameter = std::string_view;
  using Result = std::string;
};
template <>
struct TExportKindTypes<TExportKind::W> {
  using CType = const char*;
  using Parameter = std::u16string_view;
};
template <>
struct TExportKindTypes<TExportKind::P> {
  using CType = const void*;
  using Parameter = const void*;
};

template <TExportKind K>
using TExportCType = typename TExportKindTypes<K>::CType;

// The class, result and parameters of what an export calls.
template <class Method>
struct TExportTarget;
template <class C, class R, class... A>
struct TExportTarget<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Parameters = std::tuple<A...>;
};
template <class C, class R, class... A>
struct TExportTarget<R (C::*)(A...) const> : TExportTarget<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct TExportTarget<R (C::*)(A...) noexcept> : TExportTarget<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct TExportTarget<R (C::*)(A...) const noexcept> : TExportTarget<R (C::*)(A...)> {};
template <class R, class... A>
struct TExportTarget<R (*)(A...)> {
  using Class = void;
  using Result = R;
  using Parameters = std::tuple<A...>;
};
template <class R, class... A>
struct TExportTarget<R (*)(A...) noexcept> : TExportTarget<R (*)(A...)> {};

// Holds at compile time that `Method` of `Class` takes and returns exactly what
// the export table says, so a table line and its method cannot drift apart.
// The frames call the method only when this holds, so that a mismatch reports
// these messages alone.
template <auto Method, class Class, TExportKind Result, TExportKind... Arguments>
constexpr bool ExportTargetMatches() {
  using Target = TExportTarget<decltype(Method)>;
  constexpr bool kClass = std::is_same_v<typename Target::Class, Class>;
  constexpr bool kResult =
      std::is_same_v<typename Target::Result, typename TExportKindTypes<Result>::Result>;
  constexpr bool kParameters =
      std::is_same_v<typename Target::Parameters,
                     std::tuple<typename TExportKindTypes<Arguments>::Parameter...>>;
  static_assert(kClass, "the export's target is not a member of the class its table line names");
  static_assert(kResult, "the method's result type differs from the export table's result kind");
  static_assert(kParameters,
                "the method's parameter types differ from the export table's argument kinds");
  return kClass && kResult && kParameters;
}

// A converted argument: S gives a view of the bytes, W owns its UTF-16 text
// for the length of the call, the others pass unchanged.
template <TExportKind K>
auto ExportArgument(const TZarvelInstance& instance, TExportCType<K> value) {
  if constexpr (K == TExportKind::S)
    return instance.ArgToAnsi(value);
  else if constexpr (K == TExportKind::W)
    return instance.ArgToWide(value);
  else
    return value;
}

// Steps 1 and 4 around `body` (the conversion and the call).
template <TExportKind Result, class Body>
TExportCType<Result> RunFrame(int32_t id, Body&& body) noexcept {
  TZarvelInstance* instance = nullptr;
  try {
    instance = TZarvelInstanceTable::Loaded().Find(id);
    if (instance == nullptr) return TExportCType<Result>{};
    if constexpr (Result == TExportKind::S)
      return instance->SetStringResult(body(*instance));
    else
      return body(*instance);
  } catch (...) {
    if constexpr (Result == TExportKind::S) {
      if (instance == nullptr) return nullptr;
      instance->ClearStringResult();
      return "";
    } else {
      return TExportCType<Result>{};
    }
  }
}

// Lends the last string result's memory to the API object for one call
// (TZarvel0719::LentOutput) and frees what the call did not take, so that
// two large results (rendered pages) are never held at once.
class TLentOutput {
public:
  explicit TLentOutput(TZarvelInstance& instance) : fApi(instance.Api()) {
    fApi.LentOutput = instance.TakeStringResult();
  }
  ~TLentOutput() { std::string().swap(fApi.LentOutput); }
  TLentOutput(const TLentOutput&) = delete;
  TLentOutput& operator=(const TLentOutput&) = delete;

private:
  TZarvel0719& fApi;
};

// An export served by the instance's API object.
template <auto Method, TExportKind Result, TExportKind First, TExportKind... Arguments>
TExportCType<Result> RunApi(int32_t id, TExportCType<Arguments>... arguments) noexcept {
  static_assert(First == TExportKind::Id, "an API export takes the instance id first");
  // A string export none of whose arguments can be the last string result
  // is lent that result's memory.
  constexpr bool kTextFree = ((Arguments != TExportKind::S && Arguments != TExportKind::W) && ...);
  if constexpr (ExportTargetMatches<Method, TZarvel0719, Result, Arguments...>())
    return RunFrame<Result>(id, [&](TZarvelInstance& instance) {
      if constexpr (Result == TExportKind::S && kTextFree) {
        const TLentOutput lent(instance);
        return std::invoke(Method, instance.Api(), ExportArgument<Arguments>(instance, arguments)...);
      } else {
        return std::invoke(Method, instance.Api(), ExportArgument<Arguments>(instance, arguments)...);
      }
    });
  else
    return TExportCType<Result>{};
}

// An export served by the instance itself (string result length, buffers).
template <auto Method, TExportKind Result, TExportKind First, TExportKind... Arguments>
TExportCType<Result> RunInstance(int32_t id, TExportCType<Arguments>... arguments) noexcept {
  static_assert(First == TExportKind::Id, "an instance export takes the instance id first");
  if constexpr (ExportTargetMatches<Method, TZarvelInstance, Result, Arguments...>())
    return RunFrame<Result>(id, [&](TZarvelInstance& instance) {
      return std::invoke(Method, instance, ExportArgument<Arguments>(instance, arguments)...);
    });
  else
    return TExportCType<Result>{};
}

// An export served by the instance table (create and release): no frame, the
// id passes raw.
template <auto Function, TExportKind Result, TExportKind... Arguments>
TExportCType<Result> RunLibrary(TExportCType<Arguments>... arguments) noexcept {
  static_assert(Result == TExportKind::I, "a library export returns an integer");
  static_assert(std::is_same_v<typename TExportTarget<decltype(Function)>::Parameters,
                               std::tuple<TExportCType<Arguments>...>>,
                "the function's parameter types differ from the export table's argument kinds");
  try {
    return Function(arguments...);
  } catch (...) {
    return 0;
  }
}

}  // namespace zarvel
