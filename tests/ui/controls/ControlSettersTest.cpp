/*
 * Runs each text setter of the label, value and button controls through the same steps on a shown
 * widget, counting paints each time. An unchanged text set with redraw must not paint. A new text
 * without redraw must not paint. A new text with redraw must paint. The small templates turn a
 * member function pointer and a public QString member into callables on a plain QWidget, so one
 * table row describes each setter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ControlTestSupport.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/CXValue.h"

namespace {

// One text setter of a control: live rows call these four times a second, so
// an unchanged text must never repaint and a changed one only when asked.
struct TextSetter
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget&, const QString&, bool)> set;
    std::function<QString(QWidget&)> get;
    // A button's own text changes with its caption, and the button repaints
    // for that whatever the redraw argument says.
    bool repaintsWhenChanged = false;
};

template <typename Control>
std::function<std::unique_ptr<QWidget>()> Make()
{
    return [] { return std::make_unique<Control>(); };
}

template <typename Control>
std::function<void(QWidget&, const QString&, bool)> Set(void (Control::*setter)(const QString&, bool))
{
    // The static_cast holds only because each table row pairs a setter with a widget made by Make
    // for the same control type.
    return [setter](QWidget& w, const QString& text, bool redraw) { (static_cast<Control&>(w).*setter)(text, redraw); };
}

template <typename Control>
std::function<QString(QWidget&)> Get(QString Control::*field)
{
    return [field](QWidget& w) { return static_cast<Control&>(w).*field; };
}

TEST(ControlSetters, CompareFirstAndRepaintOnlyWhenAsked)
{
    const TextSetter setters[] = {
        {"CXLabel::SetCaption", Make<CXLabel>(), Set(&CXLabel::SetCaption), Get(&CXLabel::caption)},
        {"CXLabel::SetValue", Make<CXLabel>(), Set(&CXLabel::SetValue), Get(&CXLabel::value)},
        {"CXValue::SetTitle", Make<CXValue>(), Set(&CXValue::SetTitle), Get(&CXValue::title)},
        {"CXValue::SetValue", Make<CXValue>(), Set(&CXValue::SetValue), Get(&CXValue::value)},
        {"CXValue::SetSuffix", Make<CXValue>(), Set(&CXValue::SetSuffix), Get(&CXValue::suffix)},
        {"CXButton::SetText", Make<CXButton>(), Set(&CXButton::SetText), Get(&CXButton::text), true},
    };
    for (const TextSetter& setter : setters) {
        const std::unique_ptr<QWidget> widget = setter.make();
        widget->resize(200, 30);
        // The first text is set before the widget is shown, so its first paints are over before
        // any count starts and 12.3 counts as unchanged below.
        setter.set(*widget, QStringLiteral("12.3"), false);
        ShowAndSettle(*widget);

        EXPECT_EQ(PaintsDuring(*widget, [&] { setter.set(*widget, QStringLiteral("12.3"), true); }), 0)
            << setter.name << ": unchanged text";

        const int quiet = PaintsDuring(*widget, [&] { setter.set(*widget, QStringLiteral("12.4"), false); });
        EXPECT_EQ(setter.get(*widget), QStringLiteral("12.4")) << setter.name;
        // The button is exempt from the quiet check because its flag says it repaints anyway, but
        // its new text must still be stored.
        if (!setter.repaintsWhenChanged) {
            EXPECT_EQ(quiet, 0) << setter.name << ": changed text without redraw";
        }

        EXPECT_GE(PaintsDuring(*widget, [&] { setter.set(*widget, QStringLiteral("12.5"), true); }), 1)
            << setter.name << ": changed text with redraw";
        EXPECT_EQ(setter.get(*widget), QStringLiteral("12.5")) << setter.name;
    }
}

}  // namespace
