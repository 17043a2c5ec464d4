// The compile-error codes that the parser and the optimizer raise. Their
// messages live in the front end's error table, keyed by these numbers.
#pragma once

#include <cstdint>

enum BackEndError : uint32_t {
  kErrDeclarationExpected = 3,   // "extern", "void" or "int" expected
  kErrExpectParen = 5,
  kErrExpectType = 6,            // also a parameter without I, O or R
  kErrReservedParmName = 7,
  kErrExpectCommaOrParen = 8,
  kErrExpectBrace = 9,
  kErrReservedDeclName = 10,
  kErrTooManyParms = 11,
  kErrExpectIfParen = 12,
  kErrExpectIfClose = 13,
  kErrExpectCommaOrSemicolon = 15,
  kErrExpectCallParen = 17,
  kErrInputAfterOutput = 21,
  kErrParmAfterResult = 23,
  kErrTooManyCodeBits = 24,
  kErrScopeFull = 27,
  kErrTooManyArguments = 30,
  kErrTooFewArguments = 31,
  kErrExpectArgComma = 32,
  kErrExpectAmpersand = 33,
  kErrNotExpression = 34,
  kErrUnknownOutputTarget = 35,
  kErrUndefinedName = 36,
  kErrExpectSemicolon = 37,
  kErrExpectCloseParen = 39,
  kErrTooComplex = 40,
  kErrReturnTypeMismatch = 41,
  kErrAssignNeedsVariable = 43,
  kErrAssignWithoutTarget = 45,
  kErrNeedsValue = 46,
  kErrUnsupportedOperator = 51,
  kErrExpectColon = 53,
  kErrAlreadyDefined = 56,
  kErrDivideByZero = 80,
};
