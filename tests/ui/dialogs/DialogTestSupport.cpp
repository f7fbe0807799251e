/*
 * Builds the language tables and key presses the dialog tests share. A table either comes from
 * lines written to a temporary folder or is read from the source tree's language folder, and a
 * failed load throws. A key click goes to whichever widget holds focus.
 */
#include "DialogTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <stdexcept>

namespace dialog_test {

TemporaryLanguage::TemporaryLanguage(const char* lines)
{
    QFile file(folder.filePath(QStringLiteral("test.lng")));
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) < 0)
        throw std::runtime_error("cannot write the language file");
    // Closing flushes the written lines before Load reads the file by its name.
    file.close();
    if (!language.Load(file.fileName()))
        throw std::runtime_error("cannot load the language file");
}

ShippedLanguage::ShippedLanguage(const QString& fileName)
{
    if (!language.Load(QDir(QStringLiteral(CPL_LANG_SOURCE_DIR)).filePath(fileName)))
        throw std::runtime_error("cannot load " + fileName.toStdString());
}

void PressKey(QWidget& window, int key)
{
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}

}  // namespace dialog_test
