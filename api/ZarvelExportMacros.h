// Preprocessor helpers that turn a line of the export table
// (api/ZarvelExports.inc) into the parts of a C function: its parameter list,
// the kinds of its arguments and the names to pass on.
//
// An argument list is written `(id, I(count), S(text))`; each element is
// pasted onto a prefix (ZARVEL_PARAMETER_ + `I(count)` gives
// ZARVEL_PARAMETER_I(count)), so each kind needs one macro per use below.
// The lists hold at most 20 arguments; the widest export has 14.
#pragma once

#define ZARVEL_PP_CAT(a, b) ZARVEL_PP_CAT_(a, b)
#define ZARVEL_PP_CAT_(a, b) a##b
#define ZARVEL_PP_COMMA() ,
#define ZARVEL_PP_NOTHING()

// M applied to each argument, SEP() between two of them.
#define ZARVEL_PP_MAP(M, SEP, ...) \
  ZARVEL_PP_CAT(ZARVEL_PP_MAP_, ZARVEL_PP_COUNT(__VA_ARGS__))(M, SEP __VA_OPT__(, ) __VA_ARGS__)
#define ZARVEL_PP_COUNT(...) \
  ZARVEL_PP_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define ZARVEL_PP_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, N, ...) N
#define ZARVEL_PP_MAP_0(M, SEP, ...)
#define ZARVEL_PP_MAP_1(M, SEP, x) M(x)
#define ZARVEL_PP_MAP_2(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_1(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_3(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_2(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_4(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_3(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_5(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_4(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_6(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_5(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_7(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_6(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_8(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_7(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_9(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_8(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_10(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_9(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_11(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_10(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_12(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_11(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_13(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_12(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_14(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_13(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_15(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_14(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_16(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_15(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_17(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_16(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_18(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_17(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_19(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_18(M, SEP, __VA_ARGS__)
#define ZARVEL_PP_MAP_20(M, SEP, x, ...) M(x) SEP() ZARVEL_PP_MAP_19(M, SEP, __VA_ARGS__)

// `int32_t id, int32_t count, const char* text`
#define ZARVEL_EXPORT_PARAMETERS(...) ZARVEL_PP_MAP(ZARVEL_PARAMETER, ZARVEL_PP_COMMA, __VA_ARGS__)
#define ZARVEL_PARAMETER(argument) ZARVEL_PARAMETER_##argument
#define ZARVEL_PARAMETER_id int32_t id
#define ZARVEL_PARAMETER_I(name) int32_t name
#define ZARVEL_PARAMETER_D(name) double name
#define ZARVEL_PARAMETER_S(name) const char* name
#define ZARVEL_PARAMETER_W(name) const char* name
#define ZARVEL_PARAMETER_P(name) const void* name

// `, TExportKind::Id, TExportKind::I, TExportKind::S` (each with its comma)
#define ZARVEL_EXPORT_KINDS(...) ZARVEL_PP_MAP(ZARVEL_KIND, ZARVEL_PP_NOTHING, __VA_ARGS__)
#define ZARVEL_KIND(argument) ZARVEL_KIND_##argument
#define ZARVEL_KIND_id , ::zarvel::TExportKind::Id
#define ZARVEL_KIND_I(name) , ::zarvel::TExportKind::I
#define ZARVEL_KIND_D(name) , ::zarvel::TExportKind::D
#define ZARVEL_KIND_S(name) , ::zarvel::TExportKind::S
#define ZARVEL_KIND_W(name) , ::zarvel::TExportKind::W
#define ZARVEL_KIND_P(name) , ::zarvel::TExportKind::P

// `id, count, text`
#define ZARVEL_EXPORT_NAMES(...) ZARVEL_PP_MAP(ZARVEL_NAME, ZARVEL_PP_COMMA, __VA_ARGS__)
#define ZARVEL_NAME(argument) ZARVEL_NAME_##argument
#define ZARVEL_NAME_id id
#define ZARVEL_NAME_I(name) name
#define ZARVEL_NAME_D(name) name
#define ZARVEL_NAME_S(name) name
#define ZARVEL_NAME_W(name) name
#define ZARVEL_NAME_P(name) name
