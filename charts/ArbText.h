#pragma once
// A free text annotation of a chart, placed by fractions of the chart's size.

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

class TArbtext {
public:
    TArbtext();
    virtual ~TArbtext() = default;
    TArbtext(const TArbtext &) = delete;
    TArbtext &operator=(const TArbtext &) = delete;

    // Copies the font, the lines, Top, Left, selected and Visible; not Name,
    // parent, the pixel box or the placing positions.
    void Assign(const TArbtext &source);
    std::unique_ptr<TArbtext> clone() const;

    // The pixel box holds (X, Y), edges included.
    virtual bool OverText(int X, int Y) const;
    // Pixel box corner from the fractional position, and back.
    void Tographic(int width, int Height);
    void Fromgraphic(int width, int Height);

    QStringList Text;
    double Top = 0;
    double Left = 0;
    double Ftop1 = 0;
    double Fleft1 = 0;
    bool selected = false;
    bool Visible = false;
    int Lpl = 0;
    int Lpt = 0;
    int Lpr = 0;
    int Lpb = 0;
    // A position in chart values, used while a text is placed by mouse.
    double Top1 = 0;
    double Left1 = 0;
    void *parent = nullptr;
    QFont Font;
    QString Name;
};
