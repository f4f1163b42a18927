var n = 3, s = "", a = [1, 2.5, "x"];
function twice(v) { return v * 2; }
function Main() {
  for (let i = 0; i < n; i++) s += twice(i);
  Print(s + a.join(","));
  Trellin.Print(Trellin.About());
  for (const c of Trellin.Charts) Print(c.Title);
  const p = CreateObject("Trellin3.Point");
  p.re = 0.5; p.im = -0.25;
  Print(Trellin.UVtoDB(p));
  try { Trellin.Charts.Item(4); } catch (e) { Print(e.message); }
  let k = 10; while (k > 0) k--;
}
