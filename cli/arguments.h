#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace vextil::cli {

// A subcommand's parser with --help, its description and its FILE arguments.
void prepareParser(QCommandLineParser& parser, const QString& description,
                   const QString& files = QStringLiteral("FILE..."));

// Parses the arguments (the first is "vextil32 NAME"). Nothing when the command goes on; else
// its exit status: 0 after printing --help, 2 after telling what was wrong.
std::optional<int> parseArguments(QCommandLineParser& parser, const QStringList& arguments);

// Tells a wrong use of the command and returns the exit status for it (2).
int usageError(const QStringList& arguments, const QString& what);

// A number option's value within [low, high]; nothing (and a usage message) when it is not one.
std::optional<int> numberOption(const QCommandLineParser& parser, const QString& name, int low,
                                int high, const QStringList& arguments);

} // namespace vextil::cli
