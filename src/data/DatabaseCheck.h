#pragma once

#include <QStringList>

class Engine;

// What is wrong with a database: on a file the engine's own checks of its pages and of every
// reference between rows; on both engines the rules the program counts on (a database that
// breaks one still opens, but some windows then go wrong). Each problem is one line for the
// administrator; none means the database is sound.
namespace DatabaseCheck
{

QStringList problems(Engine &engine);

} // namespace DatabaseCheck
