/** Stands in for the application frame until it is built. */
export function App() {
  return (
    <main className="app-placeholder">
      <h1>Inkpress</h1>
    </main>
  );
}
