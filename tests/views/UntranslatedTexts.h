#pragma once

// Finds the texts a window shows in English while another language is chosen: a visible text that
// is the English text of a key whose text in that language differs, and no key's text in it (a text
// that is alike in both, such as "CMF", passes).
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include "app/records/Language.h"
#include "support/UiTextRows.h"

namespace UntranslatedTexts {

// The texts shown in `language` that are a key's English one instead, but for `kept` (texts the
// window keeps as its form has them in every language); empty for English.
inline QStringList Of(const QWidget* view, App::Language language, const QStringList& kept = {})
{
    if (language != App::Japanese && language != App::Chinese)
        return {};
    QSet<QString> english;
    QSet<QString> translated;
    for (const UiTextRow& row : kUiTextRows) {
        const QString en = QString::fromUtf8(row.en);
        const QString own = QString::fromUtf8(language == App::Japanese ? row.ja : row.zh);
        translated.insert(own);
        if (own != en)
            english.insert(en);
    }
    QStringList shown;
    const auto visible = [view](const QWidget* w) { return w == view || w->isVisibleTo(view); };
    for (const QWidget* w : view->findChildren<QWidget*>()) {
        if (!visible(w))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            shown << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            shown << button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            shown << group->title();
        else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->tabText(i);
        else if (const auto* box = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                shown << box->itemText(i);
    }
    shown << view->windowTitle();
    QStringList untranslated;
    for (const QString& text : shown)
        if (english.contains(text) && !translated.contains(text) && !kept.contains(text) &&
            !untranslated.contains(text))
            untranslated << text;
    return untranslated;
}

} // namespace UntranslatedTexts
