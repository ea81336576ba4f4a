# Precompiled headers: the Qt, standard and test headers nearly every file includes, compiled once
# for each kind of target and reused by every target of that kind, instead of parsed again in
# every file. A target joins with vellomar_precompile(TARGET KIND), KIND being
#   core     Qt Core and Sql (the engine layer, the command line, the report engine)
#   widgets  Qt Widgets as well (controls, shell, the windows)
#   tests    widgets plus GoogleTest and Qt Test (the test programs; compiled with their flags)
# The host of each kind is an object library of one empty file that carries the header.
option(VELLOMAR_PRECOMPILED_HEADERS "Reuse precompiled headers across targets" ON)

set(VELLOMAR_PCH_CORE
    <QDateTime> <QSqlDatabase> <QSqlError> <QSqlQuery> <QString> <QStringList> <QVariant>
    <QHash> <QList> <QFileInfo> <QDir> <QCoreApplication>
    <algorithm> <array> <cmath> <functional> <memory> <optional> <utility> <vector>)
set(VELLOMAR_PCH_WIDGETS ${VELLOMAR_PCH_CORE}
    <QAction> <QApplication> <QDialog> <QGridLayout> <QHBoxLayout> <QKeyEvent> <QLabel>
    <QLineEdit> <QPainter> <QPointer> <QPushButton> <QTimer> <QToolButton> <QVBoxLayout>
    <QWidget>)
set(VELLOMAR_PCH_TESTS ${VELLOMAR_PCH_WIDGETS}
    <gtest/gtest.h> <QTest> <QSignalSpy> <QTemporaryDir> <QFile> <QMdiArea> <QMdiSubWindow>)

# Makes the host target of a kind here, in the calling folder, so that it is compiled with that
# folder's options; the targets reusing it must be compiled with the same ones.
function(vellomar_precompile_host kind)
  if(NOT VELLOMAR_PRECOMPILED_HEADERS)
    return()
  endif()
  set(host vellomar_pch_${kind})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${host}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// the host of the ${kind} precompiled header\n")
  add_library(${host} OBJECT ${source})
  string(TOUPPER ${kind} upper)
  target_precompile_headers(${host} PRIVATE ${VELLOMAR_PCH_${upper}})
  if(kind STREQUAL "core")
    target_link_libraries(${host} PRIVATE Qt6::Core Qt6::Sql)
  elseif(kind STREQUAL "widgets")
    target_link_libraries(${host} PRIVATE Qt6::Widgets Qt6::Sql)
  else()
    target_link_libraries(${host} PRIVATE Qt6::Widgets Qt6::Sql Qt6::Test GTest::gtest)
  endif()
  vellomar_precompiled_definitions(${host} ${kind})
endfunction()

# Qt Test defines the test's own folders for QFINDTESTDATA, which these tests do not use; a
# header compiled with one folder's would serve no other, so they go.
function(vellomar_precompiled_definitions target kind)
  if(kind STREQUAL "tests")
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
endfunction()

function(vellomar_precompile target kind)
  if(VELLOMAR_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM vellomar_pch_${kind})
    vellomar_precompiled_definitions(${target} ${kind})
  endif()
endfunction()
