#pragma once

// The program's file dialog as a person answers it: the shown dialog, and a path typed into its
// name field, then Open or Save.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QWidget>

inline QFileDialog* OpenFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// selectFile() leaves the name field alone once it has the focus, which the shown dialog takes at
// a moment of its own: the path is written into the field itself, as typing does.
inline void ChooseInFileDialog(const QString& path)
{
    QFileDialog* dialog = OpenFileDialog();
    dialog->selectFile(path);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // as its Open or Save button does
}
