#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

// An IPv4 address typed in four parts of 0 to 255. Typing '.' or a fourth
// digit goes on to the next part, Backspace at the start of a part goes back
// to the previous one, and pasting a whole dotted address fills all four.
// Every change of a part the user makes is reported. It looks like the edit
// fields beside it: one frame around four borderless parts.
class IpAddressField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kParts = 4;

    explicit IpAddressField(QWidget* parent = nullptr);

    // First octet in the most significant byte; an empty part counts as 0.
    uint32_t Address() const;
    // Shows an address; not reported as a change.
    void SetAddress(uint32_t address);

    QLineEdit* Part(int index) const { return parts[index]; }

    // "a.b.c.d" with each part 0 to 255, spaces around it allowed.
    static std::optional<uint32_t> ParseDotted(const QString& text);

signals:
    void FieldChanged(int part);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int IndexOf(QObject* part) const;
    void OnPartEdited(int index);
    bool HandleKey(int index, QKeyEvent& key);
    // Gives part index the focus, with all of it selected or the caret at
    // one end.
    enum class Caret { SelectAll, AtStart, AtEnd };
    void MoveTo(int index, Caret caret);
    void FillFromPaste(uint32_t address);

    std::array<QLineEdit*, kParts> parts{};
    std::array<QLabel*, kParts - 1> dots{};
    bool setting = false;
};
