// The one road of the rules that needs the real grid window.
#include "ParameterModelFixture.h"
#include "params/ParameterCtrl.h"

#include <QListWidget>
#include <QTest>

namespace {

using ParameterModelOnGrid = BasicParameterModelWorld<CParameterCtrl>;

const char* const m310 = "TK310_MBUS_TITLE";

// The whole road of an edit: the grid's list editor commits, the grid
// notifies, and the rules run as the main window has them run.
TEST(DependencyRulesThroughTheGrid, PasswordRowOpensAsSoonAsProtectionIsSwitchedOn)
{
    ParameterModelOnGrid world;
    QObject::connect(&world.grid, &CParameterCtrl::parameterChanged, [&world] { world.model.OnParameterChanged(); });
    world.grid.resize(640, 900);  // every row visible
    world.grid.show();
    world.Build(0);
    CParameterItem* protection = world.Row(m310, "TK310_MBUS_PWD");
    CParameterItem* password = world.Row(m310, "TK310_MBUS_PWDVL");
    ASSERT_TRUE(password->flags & CParameterItem::ROW_DISABLED);
    world.grid.grab();  // paints, which places the rows

    QTest::mouseClick(&world.grid, Qt::LeftButton, {},
                      QPoint(protection->rect.left + CParameterCtrl::nameWidth + 20, protection->rect.top + 5));
    auto* list = qobject_cast<QListWidget*>(world.grid.EditorWidget());
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Down);

    EXPECT_EQ(protection->value.ToInt(), 1);
    EXPECT_FALSE(password->flags & CParameterItem::ROW_DISABLED);
    EXPECT_EQ(world.grid.EditorWidget(), nullptr);
}

}  // namespace
