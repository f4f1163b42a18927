/*
 * Answers a chart page's question about a drag by reading the project tree's current node, so the
 * answer follows the tree's selection rather than the drag's own data. Installing the host also
 * makes the tree a drag source.
 */
#include "shell/ChartDropHost.h"

#include "chartpages/ChartDrops.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "measurements/Measurement.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "simulator/Sweep.h"

#include <QTreeWidget>

namespace {

class TShellChartDropHost : public TChartDropHost {
public:
    explicit TShellChartDropHost(TMainForm &form) : FForm(form) {}

    TChartDragItem DraggedItem(const QObject *source) override
    {
        TChartDragItem item;
        QTreeWidget *tree = FForm.TreeView1();
        const QTreeWidgetItem *node = tree->currentItem();
        // Past this test the node has a parent, which makes the parent()->parent() step below safe
        // from a null parent.
        if (source != tree || !node || !node->parent())
            return item;
        const TProjectRoots &roots = FForm.Project().Roots();
        void *data = TProjectTree::NodeData(node);
        if (node->parent() == roots.DataFiles) {
            // A node without data, or a data set of another type, fails both casts and leaves the
            // item at its default.
            auto *d = static_cast<Tdataset *>(data);
            if ((item.TouchstoneData = dynamic_cast<const TtouchstoneFile *>(d)))
                item.Kind = TChartDragItem::Touchstone;
            else if ((item.MdifData = dynamic_cast<const TmdifFile *>(d)))
                item.Kind = TChartDragItem::Mdif;
        } else if (node->parent()->parent() == roots.Charts && data) {
            // Measurements sit two levels below the Charts root, under their page's node.
            const auto *m = static_cast<const Tmeasurement *>(data);
            item.Kind = TChartDragItem::Measurement;
            item.Name = node->text(0);
            item.Units = m->Xsweep ? m->Xsweep->Units : QString();
        }
        return item;
    }

private:
    TMainForm &FForm;
};

} // namespace

void InstallChartDropHost(TMainForm &form)
{
    static TShellChartDropHost *host = nullptr;
    delete host;
    host = new TShellChartDropHost(form);
    SetChartDropHost(host);
    // The host holds a reference to the form, so it must not be asked once the form is gone.
    QObject::connect(&form, &QObject::destroyed, [] { SetChartDropHost(nullptr); });
    form.TreeView1()->setDragEnabled(true);
    form.TreeView1()->setDragDropMode(QAbstractItemView::DragOnly);
}
